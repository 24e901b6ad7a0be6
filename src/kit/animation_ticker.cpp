/*
 * Turns a repeating clock timer into measured steps. Waking starts the timer, each firing hands
 * the callback the time since the last one, and a false answer stops the timer until the next
 * wake.
 */
#include "kit/animation_ticker.h"

#include "kit/layer.h"
#include "platform/clock.h"

#include <algorithm>

namespace nivola::kit {

AnimationTicker::AnimationTicker(Clock& clock, std::function<bool(double)> tick)
    : m_clock(clock)
    , m_tick(std::move(tick))
{
}

AnimationTicker::~AnimationTicker() = default;

void AnimationTicker::wake()
{
    if (running())
        return;
    // Restarting the count here keeps the time spent stopped out of the first tick.
    m_last = m_clock.now();
    m_timer = m_clock.start(interval, Clock::Repeat::repeating, [this] { fire(); });
}

void AnimationTicker::stop()
{
    if (m_timer)
        m_timer->stop();
}

bool AnimationTicker::running() const
{
    return m_timer && m_timer->isActive();
}

void AnimationTicker::fire()
{
    const double now = m_clock.now();
    // A gap of 0.25 s is passed on as 0.1, and a clock that went back as 0.
    const double seconds = std::clamp(now - m_last, 0.0, longestTick);
    m_last = now;
    // Stopped, not destroyed: this runs inside the timer's own callback.
    if (!m_tick(seconds))
        m_timer->stop();
}

} // namespace nivola::kit
