#include "platform/clock_fade.h"

#include "platform/clock.h"
#include "platform/layer.h"

#include <utility>

namespace nivola::platform {

namespace {

// One step a frame.
constexpr double fadeStep = 1.0 / 60.0;

} // namespace

ClockFade::ClockFade(Clock& clock, std::function<void(double)> apply)
    : m_clock(clock)
    , m_apply(std::move(apply))
{
}

ClockFade::~ClockFade() = default;

void ClockFade::start(double from, double target, double seconds, std::function<void()> done)
{
    m_from = from;
    m_target = target;
    m_start = m_clock.now();
    m_seconds = seconds;
    m_done = std::move(done);
    m_timer.reset();
    if (seconds <= 0 || from == target) {
        finish();
        return;
    }
    m_timer = m_clock.start(fadeStep, Clock::Repeat::repeating, [this] { step(); });
}

void ClockFade::step()
{
    // The frame that falls on the fade's end, give or take the timer's rounding, shows the target.
    const double left = m_start + m_seconds - m_clock.now();
    if (left < fadeStep / 2) {
        finish();
        return;
    }
    m_apply(m_from + (m_target - m_from) * (1.0 - left / m_seconds));
}

void ClockFade::finish()
{
    if (m_timer)
        m_timer->stop();
    m_apply(m_target);
    if (auto done = std::exchange(m_done, {}))
        done();
}

} // namespace nivola::platform
