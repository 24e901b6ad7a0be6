/*
 * Drives a SnowmanWalker in a small panel with a clock moved by hand, so that walking, hopping,
 * waving, resting and leaving can be checked against exact times. The tests set a goal, let the
 * clock run and then read the walker's pose, position and own clock. The position counts from the
 * panel's right edge: it starts 50 pt outside and at 100 pt/s needs 0.84 s to reach 34, so
 * run(1.2) leaves it standing. shownPose() is what was last drawn and may trail pose() by less
 * than a pixel.
 */
#include "snowman/fight_pictures.h"
#include "snowman/frame_step.h"
#include "snowman/layer.h"
#include "snowman/snowman_walker.h"
#include "support/canvas_probe.h"
#include "support/manual_clock.h"

#include <QPushButton>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace nivola::snowman {
namespace {

// A test panel 360 × 100 pt with a button under where the snowman stands, and the walker over
// all of it.
class SnowmanWalkerTest : public ::testing::Test {
protected:
    SnowmanWalkerTest()
    {
        panel.resize(360, 100);
        button->setGeometry(300, 40, 60, 60);
        walker->setGeometry(0, 0, 360, 100);
        panel.show();
    }

    void run(double seconds) { clock.advance(seconds); }

    // Declared before the panel and so destroyed after it. The panel deletes the button and the
    // walker as its children, and the walker was given this clock.
    test::ManualClock clock;
    QWidget panel;
    QPushButton* button = new QPushButton(&panel);
    // Created after the button and therefore stacked above it, which the click-through check
    // relies on.
    SnowmanWalker* walker = new SnowmanWalker(clock, &panel);
};

TEST_F(SnowmanWalkerTest, WalksInAtAHundredPointsASecondAndStandsFacingThePanel)
{
    EXPECT_EQ(walker->fromRight(), SnowmanWalker::gone);
    walker->setGoal(34);
    run(0.5);
    EXPECT_NEAR(walker->fromRight(), -50 + 50, 2) << "100 pt/s";
    EXPECT_EQ(walker->pose().way, -1);
    EXPECT_NE(walker->pose().front, -2.15) << "the arms swing while it walks";

    run(0.5);
    EXPECT_NEAR(walker->fromRight(), 34, 0.5);
    // The panel is 360 pt wide, so 34 from the right is x = 326.
    EXPECT_NEAR(walker->pose().x, 326, 0.5);
    EXPECT_EQ(walker->pose().way, -1);
    EXPECT_EQ(walker->pose().lean, 0) << "standing";
    EXPECT_EQ(walker->pose().lift, 0);
}

TEST_F(SnowmanWalkerTest, LateFrameWalksNoMoreThanFivePoints)
{
    walker->setGoal(34);
    run(frameStep);
    const double before = walker->fromRight();
    // The next frame comes a full second late. At 100 pt/s that would be a leap of 100 pt, but one
    // frame may move it by 5 at most.
    clock.skip(1);
    run(0);
    EXPECT_NEAR(walker->fromRight() - before, 5, 1e-6);
}

TEST_F(SnowmanWalkerTest, HopsInOneArcAndAgainFromTheGroundWhenAskedTwice)
{
    walker->setGoal(34);
    run(1.2);
    walker->hop();
    run(0.15);
    EXPECT_NEAR(walker->pose().lift, 12, 0.1) << "the top of the arc";
    walker->hop();
    run(frameStep);
    // The second hop came at the top of the first. Starting over gives 12 * sin(10°), about 2.1,
    // after one frame of 1/60 s, while carrying on with the old arc would still give about 11.8.
    EXPECT_NEAR(walker->pose().lift, 12 * std::sin(std::numbers::pi * frameStep / 0.3), 0.1) << "from the ground again";
    run(0.3);
    EXPECT_EQ(walker->pose().lift, 0);
}

TEST_F(SnowmanWalkerTest, StandingItBreathesBlinksAndWavesForPartOfEveryFourAndAHalfSeconds)
{
    walker->setGoal(34);
    bool waved = false;
    bool rested = false;
    bool blinked = false;
    double lowest = 2;
    double highest = 0;
    // Nine seconds of frames, enough for two rounds of 4.5 s.
    for (int i = 0; i < 9 * 60; ++i) {
        // Read before the clock moves, so the frame in which it arrives is not yet held to the
        // standing pose.
        const bool standing = std::abs(walker->fromRight() - 34) <= 0.5;
        const double before = walker->clock();
        clock.advance(frameStep);
        if (walker->clock() == before)
            continue; // resting between two looks
        const Pose& pose = walker->pose();
        // The squash swings between 0.985 and 1.015, so the limits of 0.99 and 1.01 at the end are
        // met only if it really breathes both ways.
        EXPECT_NEAR(pose.squash, 1 + 0.015 * std::sin(3 * walker->clock()), 1e-9);
        lowest = std::min(lowest, pose.squash);
        highest = std::max(highest, pose.squash);
        blinked = blinked || pose.face == Pose::Face::blink;
        if (!standing)
            continue;
        const bool waving = std::fmod(walker->clock(), 4.5) < 1.6;
        if (waving) {
            waved = true;
            EXPECT_EQ(pose.face, Pose::Face::happy);
            // The waving arm swings between -1.1 and -0.3, well clear of its resting angle of
            // -2.15.
            EXPECT_NEAR(pose.front, 0.4 * std::sin(14 * walker->clock()) - 0.7, 1e-9);
            EXPECT_EQ(pose.back, 2.15);
        } else {
            rested = true;
            EXPECT_EQ(pose.front, -2.15);
            EXPECT_EQ(pose.back, 2.15);
        }
    }
    EXPECT_TRUE(waved);
    EXPECT_TRUE(rested);
    EXPECT_TRUE(blinked);
    EXPECT_LT(lowest, 0.99);
    EXPECT_GT(highest, 1.01);
}

// Standing, the snowman changes by less than a pixel in most frames: it draws only those that
// move it by one, sleeps between them, and its clock still counts the time it slept.
TEST_F(SnowmanWalkerTest, StandingItDrawsOnlyWholePixelChangesAndSleepsBetweenThem)
{
    walker->setGoal(34);
    run(1.2);
    const double startedAt = walker->clock();
    int frames = 0;
    int asleep = 0;
    int drawn = 0;
    int drawnWaving = 0;
    Pose shown = walker->shownPose();
    for (int i = 0; i < 9 * 60; ++i) {
        run(frameStep);
        ++frames;
        asleep += walker->resting() ? 1 : 0;
        const Pose& now = walker->shownPose();
        // A frame counts as drawn only if one of these three values changed, so the pixel checks
        // below run just for newly drawn poses.
        if (now.squash == shown.squash && now.front == shown.front && now.face == shown.face)
            continue;
        ++drawn;
        const bool waving = std::fmod(walker->clock(), 4.5) < 1.6;
        drawnWaving += waving ? 1 : 0;
        // What it draws is never a pixel away from the pose of its time.
        EXPECT_LT(std::abs(now.front - walker->pose().front) * 22 * SnowmanFightPuppet::scale, 1);
        EXPECT_LT(std::abs(now.squash - walker->pose().squash) * 58.5 * SnowmanFightPuppet::scale, 1);
        shown = now;
    }
    EXPECT_NEAR(walker->clock() - startedAt, 9, 0.1) << "the rests count as the frames they skipped";
    EXPECT_LT(drawn - drawnWaving, 30) << "between waves, a breath and a blink draw a few frames";
    // Nine seconds hold two whole waves wherever they start, 2 * 1.6 s or about 192 frames, of
    // which more than 60 must be drawn.
    EXPECT_GT(drawnWaving, 60) << "a wave moves the arm every few frames";
    EXPECT_GT(asleep, frames / 3);

    // A hop or a new goal wakes it at once.
    walker->hop();
    const double before = walker->clock();
    EXPECT_FALSE(walker->resting());
    run(0.15);
    EXPECT_NEAR(walker->pose().lift, 12, 0.1);
    EXPECT_NEAR(walker->clock(), before + 0.15, 2 * frameStep);
    run(1);
    walker->leave();
    run(frameStep);
    EXPECT_TRUE(walker->ticking());
    // One frame at 100 pt/s is about 1.7 pt, which takes it from 34 to about 32.3. A walker still
    // asleep would stay at 34.
    EXPECT_GT(walker->fromRight(), 32);
    EXPECT_LT(walker->fromRight(), 34);
}

TEST_F(SnowmanWalkerTest, LeavesFacingRightAtOnceAndWalksOutWithoutTurningBack)
{
    walker->setGoal(34);
    run(1.2);
    walker->leave();
    // 72 frames are 1.2 s, more than the 0.84 s it needs from 34 to 50 pt outside, so the
    // direction is also checked after it has gone.
    for (int i = 0; i < 72; ++i) {
        clock.advance(frameStep);
        ASSERT_EQ(walker->pose().way, 1);
    }
    EXPECT_EQ(walker->fromRight(), SnowmanWalker::gone);
    EXPECT_GT(walker->pose().x, 360 + 40) << "past the right edge";
}

TEST_F(SnowmanWalkerTest, StopsWhileHiddenAndGoesOnWhenShownAgain)
{
    walker->setGoal(34);
    run(0.2);
    EXPECT_TRUE(walker->ticking());
    panel.hide();
    EXPECT_FALSE(walker->ticking());
    const double stoppedAt = walker->clock();
    run(1);
    EXPECT_EQ(walker->clock(), stoppedAt);
    panel.show();
    EXPECT_TRUE(walker->ticking());
    run(frameStep);
    // Unlike a rest, whose time is counted afterwards, hidden time is dropped: the clock moves on
    // by one frame, not by the second that passed.
    EXPECT_NEAR(walker->clock(), stoppedAt + frameStep, 1e-9) << "no jump for the time it was hidden";
}

TEST_F(SnowmanWalkerTest, IsTheRedSnowmanOnTheFloorAndLetsClicksThrough)
{
    walker->setGoal(34);
    run(1.2);
    const QImage picture = walker->grab().toImage();
    const double hatHeight = 48.5 * SnowmanFightPuppet::scale;
    // Pixels count downwards from the top, so the height above the floor is taken from the panel's
    // 100.
    const QColor hat = picture.pixelColor(326, int(100 - hatHeight));
    EXPECT_TRUE(test::near(hat, fighterColours(1).main, 0.08)) << hat.name().toStdString();
    EXPECT_EQ(picture.pixelColor(100, 50).alpha(), 0);
    EXPECT_GT(picture.pixelColor(326, 98).alpha(), 200) << "the bottom ball stands on the bottom edge";

    // The walker covers this point as well and lies on top. childAt() finds the button only
    // because it passes over widgets that are transparent to the mouse.
    EXPECT_EQ(panel.childAt(326, 80), button);
}

} // namespace
} // namespace nivola::snowman
