#pragma once

#include "platform/layer.h"

#include <QObject>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace nivola::platform {

// The screens' frames, handed from a render loop to the desk's frame clock: each frame a loop
// begins wakes the follower's tick on the GUI thread, and the loop may hold its own frame back a
// little until that tick has sent its changes, so the window system takes in both together and a
// compositor blends them in one paint. One loop leads at a time; another takes over once the
// leader has been silent for a while. The GUI thread never waits on a loop.
class FrameBeat {
public:
    // A leader silent this long (seconds) hands the beat to the next loop that beats.
    static constexpr double handOver = 0.05;
    // A rate this close to a whole multiple of the follower's (a share of it) is that multiple.
    static constexpr double rateTolerance = 0.05;

    // Made on the GUI thread, where the follower's ticks run.
    FrameBeat();
    FrameBeat(const FrameBeat&) = delete;
    FrameBeat& operator=(const FrameBeat&) = delete;

    // Calls `tick` on the GUI thread at each beat from here on, for frames `rate` times a
    // second; an empty one stops following. GUI thread.
    void follow(std::function<void()> tick, double rate = 0);

    // A frame of `loop`, which shows `rate` frames a second, begins at media time `now`: wakes
    // the follower's tick, unless nobody follows, the rate is no whole multiple of the
    // follower's (its movement would change pace), another loop leads, or the tick of the beat
    // before has not run yet. True when it woke one, which `awaitFollower` may then wait for. A
    // render loop's thread.
    bool beat(const void* loop, double now, double rate);
    // Waits until the tick the last beat woke has run, or until media time `until`. A render
    // loop's thread, after a beat that woke a tick.
    void awaitFollower(double until);

private:
    // GUI thread: runs the follower's tick for the beat and lets a waiting loop go on.
    void deliver();

    QObject m_context; // the GUI thread's, which the ticks are queued to
    std::function<void()> m_tick; // GUI thread only

    std::mutex m_lock; // guards what follows
    std::condition_variable m_ticked;
    bool m_following = false;
    double m_rate = 0; // the follower's
    bool m_pending = false; // a tick was woken and has not run yet
    const void* m_leader = nullptr;
    double m_leaderAt = 0;
};

} // namespace nivola::platform
