#include "platform/clock.h"
#include "platform/frame_beat.h"
#include "platform/layer.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nivola::platform {
namespace {

// What the GUI thread's ticks and a render loop's thread did, in order.
class Events {
public:
    void note(const std::string& event)
    {
        std::scoped_lock lock(m_lock);
        m_events.push_back(event);
    }
    std::vector<std::string> list()
    {
        std::scoped_lock lock(m_lock);
        return m_events;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_events;
};

TEST(FrameBeat, OneLoopLeadsUntilItFallsSilent)
{
    FrameBeat beat;
    int ticks = 0;
    beat.follow([&ticks] { ++ticks; }, 60);
    const int first = 0;
    const int second = 0;
    EXPECT_TRUE(beat.beat(&first, 10, 60));
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(beat.beat(&second, 10.01, 60)) << "a second screen's loop took the beat";
    EXPECT_TRUE(beat.beat(&first, 10.02, 60));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(beat.beat(&second, 10.03 + FrameBeat::handOver, 60)) << "a silent leader kept the beat";
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(beat.beat(&first, 10.04 + FrameBeat::handOver, 60));
    EXPECT_EQ(ticks, 3);
}

// The loop's frame waits for the tick its beat woke, and only for that one: a beat while that
// tick is still queued wakes none. With the GUI thread busy, the wait ends at its time.
TEST(FrameBeat, ALoopWaitsForTheTickItWokeAtMostUntilItsTime)
{
    FrameBeat beat;
    Events events;
    beat.follow([&events] { events.note("tick"); }, 60);
    std::atomic<bool> beaten = false;
    std::thread loop([&] {
        const bool woke = beat.beat(&beat, mediaTime(), 60);
        const bool again = beat.beat(&beat, mediaTime(), 60);
        events.note(woke && !again ? "beaten once" : "beaten wrongly");
        beaten = true;
        beat.awaitFollower(mediaTime() + 60);
        events.note("shown");
    });
    ASSERT_TRUE(test::waitUntil([&] { return beaten.load(); }));
    QCoreApplication::sendPostedEvents();
    loop.join();
    EXPECT_EQ(events.list(), (std::vector<std::string>{"beaten once", "tick", "shown"}));

    // Nobody runs the GUI thread's events now.
    std::thread busy([&] {
        EXPECT_TRUE(beat.beat(&beat, mediaTime(), 60));
        beat.awaitFollower(mediaTime() + 0.05);
        events.note("shown without it");
    });
    busy.join();
    QCoreApplication::sendPostedEvents();
    const std::vector<std::string> after = events.list();
    EXPECT_EQ(
        std::vector<std::string>(after.end() - 2, after.end()), (std::vector<std::string>{"shown without it", "tick"}));
}

} // namespace
} // namespace nivola::platform
