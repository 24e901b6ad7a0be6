/*
 * Plays the tree limit snowman from start to end on a clock the test moves by hand.
 * TreeLimitSnowmanShow puts up one panel at a time, which walks in, talks from 0.8 to 5.3 seconds,
 * walks out and is then let go. One test follows those times, one takes the screen away, and one
 * grabs the panel's picture to check the bubble.
 */
#include "trees/layer.h"
#include "trees/tree_limit_panel.h"

#include "core/language_choice.h"
#include "platform/null_desktop.h"
#include "snowman/snowman_walker.h"
#include "support/manual_clock.h"
#include "support/manual_compositor.h"
#include "support/qt_printers.h"
#include "texts/strings.h"
#include "trees/tree_limit_snowman_show.h"

#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace nivola::trees {
namespace {

const QRect mainScreen{0, 0, 1920, 1080};

class TreeLimitSnowmanTest : public ::testing::Test {
protected:
    test::ManualClock clock;
    NullWindowLevels levels;
    test::ManualCompositor compositor;
    std::optional<QRect> screen = mainScreen;
    // Asks for the screen through the lambda, so a test can take it away after the show is built.
    // It comes last because the members above have to exist before it.
    TreeLimitSnowmanShow snowmen{{levels, compositor, clock}, [this] { return screen; }};
};

TEST_F(TreeLimitSnowmanTest, WalksInAtTheBottomRightTalksAndWalksOutOneAtATime)
{
    snowmen.show();
    TreeLimitPanel* panel = snowmen.current();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(), QRect(1920 - 322, 1080 - 176, 322, 176));
    EXPECT_EQ(panel->walker().goal(), TreeLimitPanel::standAt);
    EXPECT_FALSE(panel->talking());

    clock.advance(0.79);
    snowmen.show();
    EXPECT_EQ(snowmen.current(), panel) << "one at a time";
    EXPECT_FALSE(panel->talking());
    clock.advance(0.01);
    EXPECT_TRUE(panel->talking());

    // The clock stands at 0.8, so this brings it to 5.29, just short of leaving.
    clock.advance(5.3 - 0.8 - 0.01);
    EXPECT_TRUE(panel->talking());
    clock.advance(0.01);
    EXPECT_FALSE(panel->talking());
    EXPECT_TRUE(panel->pop().onScreen()) << "the bubble shrinks back into its corner";
    EXPECT_EQ(panel->walker().goal(), SnowmanWalker::gone);
    clock.advance(0.8);
    EXPECT_FALSE(panel->pop().onScreen());
    EXPECT_FALSE(panel->pop().moving());

    // Runs just past the end, so that rounding in the sums cannot leave the clock a hair too
    // early.
    clock.advance(TreeLimitPanel::endAt - TreeLimitPanel::leaveAt - 0.8 + 0.001);
    EXPECT_EQ(snowmen.current(), nullptr);
    EXPECT_TRUE(panel->isHidden());
    snowmen.show();
    EXPECT_NE(snowmen.current(), nullptr) << "a new one may come at once";
    // The hidden panel can still be read above because its deletion is only posted; no event loop
    // runs here, so this carries it out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(TreeLimitSnowmanTest, NoScreenNoSnowman)
{
    screen.reset();
    snowmen.show();
    EXPECT_EQ(snowmen.current(), nullptr);
}

TEST_F(TreeLimitSnowmanTest, TheBubblePopsOutOfItsCornerAndSaysTheLimitLeftOfTheSnowman)
{
    snowmen.show();
    clock.advance(TreeLimitPanel::talkAt);
    TreeLimitPanel& panel = *snowmen.current();
    ASSERT_TRUE(panel.pop().moving());
    // Three frames at 60 a second, 0.05 seconds into the pop, when the far left of the bubble is
    // still mostly clear.
    clock.advance(3.0 / 60);
    const QRectF growing = panel.bubble();
    const QImage early = panel.grab().toImage();
    EXPECT_LT(early.pixelColor(QPointF(growing.left() + 4, growing.center().y()).toPoint()).alpha(), 128)
        << "it grows out of the bottom right";
    EXPECT_GT(early.pixelColor(QPointF(growing.right() - 24, growing.bottom() - 8).toPoint()).alpha(), 0);
    clock.advance(1);
    EXPECT_FALSE(panel.pop().moving());

    const Strings::Tree& texts = strings(currentLanguage()).tree;
    EXPECT_EQ(panel.title(), texts.limitTitle);
    EXPECT_EQ(panel.line(), texts.limitLine);

    const QRectF bubble = panel.bubble();
    EXPECT_EQ(bubble.width(), TreeLimitPanel::bubbleWidth);
    EXPECT_EQ(bubble.right(), 322 - 66);
    EXPECT_EQ(bubble.bottom(), 176 - 26);
    EXPECT_GT(bubble.height(), 28 + 2 * 14 + 14) << "the line is never cut";

    const QImage drawn = panel.grab().toImage();
    // The header is judged by a range of red, the body near both sides by exact white.
    const QColor header = drawn.pixelColor(QPointF(bubble.left() + 30, bubble.top() + 4).toPoint());
    EXPECT_GT(header.red(), 150);
    EXPECT_LT(header.green(), 80);
    const QColor body = drawn.pixelColor(QPointF(bubble.right() - 4, bubble.center().y()).toPoint());
    EXPECT_EQ(body, QColor(Qt::white));
    EXPECT_EQ(drawn.pixelColor(QPointF(bubble.left() + 4, bubble.center().y()).toPoint()), QColor(Qt::white));
}

} // namespace
} // namespace nivola::trees
