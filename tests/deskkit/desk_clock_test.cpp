#include "deskkit/desk_clock.h"
#include "deskkit/layer.h"

#include "platform/coordinate_space.h"
#include "platform/frame_beat.h"
#include "support/given_desktop.h"
#include "support/manual_clock.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nivola::deskkit {
namespace {

using test::GivenPointer;
using test::ManualClock;

// Counts the window system's pointer readings.
class CountedPointer final : public InputState {
public:
    std::optional<PointerReading> pointer() override
    {
        ++reads;
        return given.pointer();
    }
    double secondsSinceLeftRelease() const override { return 0; }
    std::optional<double> idleSeconds() override { return std::nullopt; }

    GivenPointer given;
    int reads = 0;
};

class DeskClockTest : public ::testing::Test {
protected:
    static constexpr double frame = DeskClock::frameInterval;

    // A listener that notes its name and where it saw the pointer each frame.
    std::unique_ptr<DeskClock::Listening> listen(DeskClock::Order order, const std::string& name)
    {
        return desk.listen(order, [this, name](const DeskFrame& at) {
            heard.push_back(name);
            const std::optional<GlobalPointer> seen = at.pointer(space);
            seenAt.push_back(seen ? seen->position : QPointF(-1, -1));
        });
    }

    ManualClock clock;
    CountedPointer input;
    DeskClock desk{clock, input};
    CoordinateSpace space{{{QRect(0, 0, 1920, 1080), 1.0, QRect(0, 0, 1920, 1080)}}};
    std::vector<std::string> heard;
    std::vector<QPointF> seenAt;
};

TEST_F(DeskClockTest, EveryListenerSharesTheFramesOnePointerReadingInOrder)
{
    input.given.reading = PointerReading{QPoint(100, 80), true};
    // Begun out of order: the snow world still hears each frame first.
    const auto decorations = listen(DeskClock::Order::decorations, "decorations");
    const auto world = listen(DeskClock::Order::snowWorld, "world");
    const auto later = listen(DeskClock::Order::decorations, "later");

    clock.advance(frame);
    EXPECT_EQ(heard, (std::vector<std::string>{"world", "decorations", "later"}));
    EXPECT_EQ(input.reads, 1);
    // y up from the bottom of the 1080-point screen.
    EXPECT_EQ(seenAt, std::vector<QPointF>(3, QPointF(100, 1000)));

    input.given.reading = PointerReading{QPoint(300, 80), false};
    clock.advance(frame * 2);
    EXPECT_EQ(heard.size(), 9U);
    EXPECT_EQ(input.reads, 3);
    EXPECT_EQ(seenAt.back(), QPointF(300, 1000));
}

TEST_F(DeskClockTest, NoReadingWhenNoListenerAsksForThePointer)
{
    int frames = 0;
    const auto quiet = desk.listen(DeskClock::Order::decorations, [&frames](const DeskFrame&) { ++frames; });
    clock.advance(frame * 10);
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(input.reads, 0);
}

TEST_F(DeskClockTest, TicksOnlyWhileSomeoneListens)
{
    EXPECT_FALSE(desk.running());
    auto world = listen(DeskClock::Order::snowWorld, "world");
    auto decorations = listen(DeskClock::Order::decorations, "decorations");
    EXPECT_TRUE(desk.running());

    world.reset();
    clock.advance(frame);
    EXPECT_EQ(heard, (std::vector<std::string>{"decorations"}));
    decorations.reset();
    EXPECT_FALSE(desk.running());
    EXPECT_EQ(clock.pending(), 0);
    clock.advance(frame * 5);
    EXPECT_EQ(heard.size(), 1U);

    // Listening again starts it again.
    const auto again = listen(DeskClock::Order::snowWorld, "again");
    clock.advance(frame);
    EXPECT_EQ(heard.back(), "again");
}

// Listeners come and go within a frame: one that stops stops at once, one that begins hears the
// next frame, and the last to go stops the timer.
TEST_F(DeskClockTest, ListenersComeAndGoWithinAFrame)
{
    std::unique_ptr<DeskClock::Listening> second;
    std::unique_ptr<DeskClock::Listening> joined;
    std::unique_ptr<DeskClock::Listening> first = desk.listen(DeskClock::Order::snowWorld, [&](const DeskFrame&) {
        heard.emplace_back("first");
        second.reset();
        if (!joined)
            joined = desk.listen(DeskClock::Order::snowWorld, [&](const DeskFrame&) { heard.emplace_back("joined"); });
    });
    second = listen(DeskClock::Order::decorations, "second");

    clock.advance(frame);
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
    clock.advance(frame);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "first", "joined"}));

    // The last listener leaves from within its own frame.
    first.reset();
    joined.reset();
    std::unique_ptr<DeskClock::Listening> last;
    last = desk.listen(DeskClock::Order::decorations, [&](const DeskFrame&) {
        heard.emplace_back("last");
        last.reset();
    });
    clock.advance(frame * 4);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "first", "joined", "last"}));
    EXPECT_FALSE(desk.running());
}

// The desk following the weather's frames: the frames a listener hears, as clock times.
class BeatenDeskClockTest : public ::testing::Test {
protected:
    static constexpr double frame = DeskClock::frameInterval;

    // The weather loop begins a frame at `rate` frames a second; the GUI thread then runs what
    // was queued to it.
    bool beat(double rate = 60)
    {
        const bool woke = frames.beat(this, clock.now(), rate);
        QCoreApplication::sendPostedEvents();
        return woke;
    }
    std::unique_ptr<DeskClock::Listening> listen()
    {
        return desk.listen(DeskClock::Order::snowWorld, [this](const DeskFrame& at) { heard.push_back(at.now); });
    }
    // The times heard since `from`, made relative to it.
    std::vector<double> heardSince(double from) const
    {
        std::vector<double> since;
        for (double at : heard) {
            if (at >= from)
                since.push_back(at - from);
        }
        return since;
    }

    ManualClock clock;
    GivenPointer input;
    FrameBeat frames;
    DeskClock desk{clock, input, &frames};
    std::vector<double> heard;
};

// Each frame falls on one of the weather's, which land between the desk timer's own steps; once
// the weather stops, the timer takes over within a frame and a half.
TEST_F(BeatenDeskClockTest, FramesFallOnTheWeathersFramesThenOnItsOwnTimer)
{
    EXPECT_FALSE(beat()) << "a beat with nobody listening";
    const auto listening = listen();
    const double start = clock.now();
    clock.advance(frame * 0.4);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(beat());
        clock.advance(frame);
    }
    std::vector<double> beaten = heardSince(start);
    ASSERT_EQ(beaten.size(), 5U) << "the timer ticked besides the beats";
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(beaten[i], frame * (0.4 + i), 1e-9);

    // No more beats: the timer's steps again, the first within beatLapse of the last beat.
    heard.clear();
    const double lastBeat = start + frame * 4.4;
    clock.advance(frame * 4);
    ASSERT_GE(heard.size(), 3U);
    EXPECT_LE(heard.front() - lastBeat, DeskClock::beatLapse + frame + 1e-9);
    for (std::size_t i = 1; i < heard.size(); ++i)
        EXPECT_NEAR(heard[i] - heard[i - 1], frame, 1e-9);
}

// The rates that would change the desk's pace are not followed; a beat twice the desk's rate,
// as while a window is dragged, ticks every other one.
TEST_F(BeatenDeskClockTest, FollowsOnlyWholeMultiplesOfItsRate)
{
    const auto listening = listen();
    for (const double slower : {30.0, 48.0, 75.0})
        EXPECT_FALSE(beat(slower)) << slower << " frames a second were followed";

    const double start = clock.now() + frame * 0.2;
    clock.advance(frame * 0.2);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(beat(120));
        clock.advance(frame / 2);
    }
    const std::vector<double> beaten = heardSince(start);
    ASSERT_EQ(beaten.size(), 4U);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(beaten[i], frame * i, 1e-9);
}

TEST_F(BeatenDeskClockTest, StopsFollowingWhenTheLastListenerGoes)
{
    auto listening = listen();
    EXPECT_TRUE(beat());
    listening.reset();
    EXPECT_FALSE(beat());
    EXPECT_EQ(heard.size(), 1U);
}

} // namespace
} // namespace nivola::deskkit
