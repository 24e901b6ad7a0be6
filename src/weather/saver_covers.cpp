#include "weather/saver_covers.h"

#include "platform/clock.h"
#include "weather/saver_window.h"

#include <QWindow>

#include <utility>

namespace nivola {

namespace {

// Opacity steps of a fade: one a frame.
constexpr double fadeStep = 1.0 / 60.0;

} // namespace

SaverCovers::SaverCovers(std::vector<std::unique_ptr<SaverWindow>> windows, Clock& clock)
    : m_windows(std::move(windows))
    , m_clock(clock)
{
    for (const auto& window : m_windows)
        connect(window.get(), &SaverWindow::touched, this, [this] { m_lastTouched = m_clock.now(); });
}

SaverCovers::~SaverCovers() = default;

void SaverCovers::show(double seconds)
{
    setOpacity(seconds > 0 ? 0.0 : 1.0);
    for (const auto& window : m_windows)
        window->show();
    holdInput();
    fadeTo(1.0, seconds, {});
}

void SaverCovers::holdInput()
{
    // One window holds them for all: X grabs belong to the program, not to a window.
    if (!m_windows.empty())
        m_windows.front()->holdInput();
}

void SaverCovers::leave(double seconds, std::function<void()> gone)
{
    for (const auto& window : m_windows)
        window->releaseInput();
    fadeTo(0.0, seconds, [this, gone = std::move(gone)] {
        // Without a compositor the opacity shows nothing.
        for (const auto& window : m_windows)
            window->window().hide();
        gone();
    });
}

void SaverCovers::fadeTo(double target, double seconds, std::function<void()> done)
{
    m_fadeFrom = m_opacity;
    m_fadeTarget = target;
    m_fadeStart = m_clock.now();
    m_fadeSeconds = seconds;
    m_faded = std::move(done);
    m_fadeTimer.reset();
    const auto finish = [this] {
        setOpacity(m_fadeTarget);
        if (m_fadeTimer)
            m_fadeTimer->stop();
        if (auto faded = std::exchange(m_faded, {}))
            faded();
    };
    if (seconds <= 0) {
        finish();
        return;
    }
    m_fadeTimer = m_clock.start(fadeStep, Clock::Repeat::repeating, [this, finish] {
        // The frame that falls on the fade's end, give or take the timer's rounding, ends it.
        const double left = m_fadeStart + m_fadeSeconds - m_clock.now();
        if (left < fadeStep / 2) {
            finish();
            return;
        }
        setOpacity(m_fadeFrom + (m_fadeTarget - m_fadeFrom) * (1.0 - left / m_fadeSeconds));
    });
}

void SaverCovers::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    for (const auto& window : m_windows)
        window->setOpacity(opacity);
}

} // namespace nivola
