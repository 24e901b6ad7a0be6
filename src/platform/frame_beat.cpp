/*
 * Passes frames from render loops to one tick on the GUI thread, with at most one beat pending at
 * a time. beat() marks the beat pending and queues deliver(), which runs the tick and only then
 * clears the mark, so awaitFollower() wakes after the tick's work.
 */
#include "platform/frame_beat.h"

#include "platform/clock.h"

#include <chrono>
#include <cmath>

namespace nivola::platform {

FrameBeat::FrameBeat() = default;

void FrameBeat::follow(std::function<void()> tick, double rate)
{
    m_tick = std::move(tick);
    {
        std::scoped_lock lock(m_lock);
        m_following = bool(m_tick) && rate > 0;
        m_rate = rate;
        // Frees a loop that waits for a tick nobody follows any more.
        if (!m_following)
            m_pending = false;
    }
    m_ticked.notify_all();
}

bool FrameBeat::beat(const void* loop, double now, double rate)
{
    {
        std::scoped_lock lock(m_lock);
        if (!m_following)
            return false;
        // For a follower at 60, a loop at 120 gives 2 and passes, 144 gives 2.4 and is refused,
        // and 30 gives 0.5 and is refused.
        const double multiple = rate / m_rate;
        if (multiple < 1 - rateTolerance || std::abs(multiple - std::round(multiple)) > rateTolerance)
            return false;
        if (loop != m_leader) {
            if (m_leader && now - m_leaderAt < handOver)
                return false;
            m_leader = loop;
        }
        // Noted before the pending check, so a leader whose tick runs late still counts as alive.
        m_leaderAt = now;
        if (m_pending)
            return false;
        m_pending = true;
    }
    QMetaObject::invokeMethod(
        &m_context, [this] { deliver(); }, Qt::QueuedConnection);
    return true;
}

void FrameBeat::awaitFollower(double until)
{
    std::unique_lock lock(m_lock);
    const auto wait = std::chrono::duration<double>(until - mediaTime());
    if (wait.count() > 0)
        m_ticked.wait_for(lock, wait, [this] { return !m_pending; });
}

void FrameBeat::deliver()
{
    // A copy: the tick may stop following, which replaces the one it runs in.
    if (const std::function<void()> tick = m_tick)
        tick();
    {
        std::scoped_lock lock(m_lock);
        m_pending = false;
    }
    m_ticked.notify_all();
}

} // namespace nivola::platform
