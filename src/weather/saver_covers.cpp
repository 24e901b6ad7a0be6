/*
 * Shows, fades and hides a set of screen-saver windows as one. One opacity is kept here and passed
 * to every window; the fade moves it through setOpacity, both when the covers come and when they
 * leave. Input is held through the first window, while touches are noted from all of them.
 */
#include "weather/saver_covers.h"

#include "platform/clock.h"
#include "weather/layer.h"
#include "weather/saver_window.h"

#include <QWindow>

namespace nivola::weather {

SaverCovers::SaverCovers(std::vector<std::unique_ptr<SaverWindow>> windows, Clock& clock)
    : m_windows(std::move(windows))
    , m_clock(clock)
    , m_fade(clock, [this](double opacity) { setOpacity(opacity); })
{
    for (const auto& window : m_windows)
        connect(window.get(), &SaverWindow::touched, this, [this] { m_lastTouched = m_clock.now(); });
}

SaverCovers::~SaverCovers() = default;

void SaverCovers::show(double seconds)
{
    // Set before the windows are shown, so that a fade does not begin with a flash at full
    // opacity.
    setOpacity(seconds > 0 ? 0.0 : 1.0);
    for (const auto& window : m_windows)
        window->show();
    holdInput();
    m_fade.start(m_opacity, 1.0, seconds);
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
    // Starts from the present opacity: covers told to leave when half faded in go on down from
    // 0.5.
    m_fade.start(m_opacity, 0.0, seconds, [this, gone = std::move(gone)] {
        // Without a compositor the opacity shows nothing.
        for (const auto& window : m_windows)
            window->window().hide();
        gone();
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

} // namespace nivola::weather
