/*
 * Shows a red ball in a real figure window and checks the window's size and level, when it
 * repaints and which pixels it shows. Changes to the layer tree reach the window through commit,
 * while the level and the cut are set on it directly. Repaints come through the event loop, so the
 * tests wait before they read a pixel or the count of update requests.
 */
#include "kit/figure/figure_window.h"
#include "kit/figure/layer_tree.h"
#include "kit/layer.h"
#include "platform/coordinate_space.h"
#include "platform/null_desktop.h"
#include "support/manual_clock.h"
#include "support/manual_compositor.h"
#include "support/wait.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace nivola::kit {
namespace {

constexpr int figureLevel = 26;

// Counts the repaints a window asks for.
class UpdateCounter final : public QObject {
public:
    explicit UpdateCounter(QWindow& window) { window.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            ++count;
        // Lets the event go on to the window; returning true would swallow the repaint being
        // counted.
        return false;
    }
};

class FigureWindowTest : public ::testing::Test {
protected:
    FigureWindowTest()
        : window(tree, {levels, compositor, clock}, figureLevel)
    {
        tree.root().setBounds(QRectF(0, 0, 120, 80));
        ball = &tree.root().addSublayer(std::make_unique<Layer>());
        ball->setFrame(QRectF(10, 10, 20, 20));
        ball->setBackgroundColor(Qt::red);
        ball->setCornerRadius(10);
        window.commit();
        window.show();
        // An ASSERT macro returns from its function and cannot be used in a constructor, hence
        // EXPECT.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The first paints must be over before a test installs its counter, or they would be
        // counted as its own.
        settle();
    }

    // Lets the window's pending repaints happen, to see that no more come.
    static void settle() { QTest::qWait(50); }

    // Takes a point in window coordinates, y down, while layers are placed y up: the ball's middle
    // at (20, 20) on the 80 high canvas is read at (20, 60).
    QColor pixel(QPoint point) const
    {
        const QImage image = window.screen()->grabWindow(window.winId()).toImage();
        return image.pixelColor(point * image.devicePixelRatio());
    }

    LayerTree tree;
    NullWindowLevels levels;
    test::ManualCompositor compositor;
    test::ManualClock clock;
    // Built from the tree, levels, compositor and clock, so it must stay declared after them:
    // members are constructed in this order and destroyed in reverse.
    FigureWindow window;
    Layer* ball = nullptr;
};

TEST_F(FigureWindowTest, TakesTheCanvasSizeAndItsLevel)
{
    EXPECT_EQ(window.size(), QSize(120, 80));
    EXPECT_EQ(levels.level(window), figureLevel);
    window.setLevel(figureLevel - 1);
    EXPECT_EQ(levels.level(window), figureLevel - 1);

    // A fractional canvas width is rounded up, 60.5 to 61, so that its last part still fits; the
    // window takes the new size at the commit.
    tree.root().setBounds(QRectF(0, 0, 60.5, 30));
    window.commit();
    EXPECT_EQ(window.size(), QSize(61, 30));
}

TEST_F(FigureWindowTest, RepaintsOnlyWhenTheFigureChanged)
{
    UpdateCounter updates(window);
    window.commit();
    settle();
    EXPECT_EQ(updates.count, 0) << "nothing changed";

    // Moving the window is not a change of the figure.
    window.moveTo(QPointF(200, 300), CoordinateSpace::current());
    window.commit();
    settle();
    EXPECT_EQ(updates.count, 0) << "the window moved";

    // The picture grabbed has no alpha channel: what is clear shows black.
    EXPECT_EQ(pixel({20, 60}), QColor(Qt::red)) << "the ball";
    ball->setPosition(ball->position() + QPointF(60, 0));
    window.commit();
    ASSERT_TRUE(test::waitUntil([&] { return updates.count > 0; })) << "the moved ball was not repainted";
    settle();
    // Clearing the old place and painting the new one take a single repaint.
    EXPECT_EQ(updates.count, 1);
    EXPECT_EQ(pixel({80, 60}), QColor(Qt::red)) << "where the ball is now";
    EXPECT_EQ(pixel({20, 60}), QColor(Qt::black)) << "where it was, cleared";
}

TEST_F(FigureWindowTest, ShowsNothingWhereItIsCutOutUntilTheCutGoes)
{
    // The ball spans (10, 10) to (30, 30) on the canvas, y up: a hole over its right half.
    QPainterPath hole;
    hole.addRect(QRectF(20, 0, 40, 80));
    UpdateCounter updates(window);
    // The cut needs no commit to be painted. It spans x from 20 to 60, so of the two points read
    // below, 15 lies beside it and 25 within it.
    window.setCutOut(hole);
    window.setCutOut(hole);
    ASSERT_TRUE(test::waitUntil([&] { return updates.count > 0; })) << "the cut was not painted";
    settle();
    EXPECT_EQ(updates.count, 1) << "the same cut again repaints nothing";
    EXPECT_EQ(pixel({15, 60}), QColor(Qt::red)) << "the ball beside the hole";
    EXPECT_EQ(pixel({25, 60}), QColor(Qt::black)) << "the ball under the hole";

    window.setCutOut({});
    EXPECT_TRUE(test::waitUntil([&] { return pixel({25, 60}) == QColor(Qt::red); })) << "the ball where the hole was";
}

} // namespace
} // namespace nivola::kit
