#include "snowman/fight_pictures.h"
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

constexpr double frame = 1.0 / 60;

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

    test::ManualClock clock;
    QWidget panel;
    QPushButton* button = new QPushButton(&panel);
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
    EXPECT_NEAR(walker->pose().x, 326, 0.5);
    EXPECT_EQ(walker->pose().way, -1);
    EXPECT_EQ(walker->pose().lean, 0) << "standing";
    EXPECT_EQ(walker->pose().lift, 0);
}

TEST_F(SnowmanWalkerTest, LateFrameWalksNoMoreThanFivePoints)
{
    walker->setGoal(34);
    run(frame);
    const double before = walker->fromRight();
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
    run(frame);
    EXPECT_NEAR(walker->pose().lift, 12 * std::sin(std::numbers::pi * frame / 0.3), 0.1) << "from the ground again";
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
    for (int i = 0; i < 9 * 60; ++i) {
        const bool standing = std::abs(walker->fromRight() - 34) <= 0.5;
        clock.advance(frame);
        const Pose& pose = walker->pose();
        lowest = std::min(lowest, pose.squash);
        highest = std::max(highest, pose.squash);
        blinked = blinked || pose.face == Pose::Face::blink;
        if (!standing)
            continue;
        const bool waving = std::fmod(walker->clock(), 4.5) < 1.6;
        if (waving) {
            waved = true;
            EXPECT_EQ(pose.face, Pose::Face::happy);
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
    EXPECT_NEAR(lowest, 0.985, 0.001);
    EXPECT_NEAR(highest, 1.015, 0.001);
}

TEST_F(SnowmanWalkerTest, LeavesFacingRightAtOnceAndWalksOutWithoutTurningBack)
{
    walker->setGoal(34);
    run(1.2);
    walker->leave();
    for (int i = 0; i < 72; ++i) {
        clock.advance(frame);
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
    run(frame);
    EXPECT_NEAR(walker->clock(), stoppedAt + frame, 1e-9) << "no jump for the time it was hidden";
}

TEST_F(SnowmanWalkerTest, IsTheRedSnowmanOnTheFloorAndLetsClicksThrough)
{
    walker->setGoal(34);
    run(1.2);
    const QImage picture = walker->grab().toImage();
    const double hatHeight = 48.5 * SnowmanFightPuppet::scale;
    const QColor hat = picture.pixelColor(326, int(100 - hatHeight));
    EXPECT_TRUE(test::near(hat, fighterColours(1).main, 0.08)) << hat.name().toStdString();
    EXPECT_EQ(picture.pixelColor(100, 50).alpha(), 0);
    EXPECT_GT(picture.pixelColor(326, 98).alpha(), 200) << "the bottom ball stands on the bottom edge";

    EXPECT_EQ(panel.childAt(326, 80), button);
}

} // namespace
} // namespace nivola::snowman
