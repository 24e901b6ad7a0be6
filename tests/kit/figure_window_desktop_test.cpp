#include "kit/figure/figure_window.h"
#include "kit/figure/held_flushes.h"
#include "kit/figure/layer_tree.h"
#include "kit/layer.h"
#include "platform/compositor.h"
#include "platform/coordinate_space.h"
#include "platform/desktop.h"
#include "platform/figure_levels.h"
#include "support/manual_clock.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace nivola::kit {
namespace {

using namespace Qt::StringLiterals;

bool isRed(const QColor& colour)
{
    return colour.red() > 230 && colour.green() < 30 && colour.blue() < 30;
}

// A red ball in a figure window of 160 x 80 pt over the middle of the session's first xterm.
class FigureWindowDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto terminals = test::sessionTerminals();
        ASSERT_TRUE(terminals) << "the session's xterms are missing";
        one = terminals->one;
        two = terminals->two;
        const QRect terminal = test::rootGeometry(one);
        ASSERT_GE(terminal.width(), 200);
        ASSERT_GE(terminal.height(), 100);

        tree.root().setBounds(QRectF(0, 0, 160, 80));
        ball = &tree.root().addSublayer(std::make_unique<Layer>());
        ball->setFrame(QRectF(20, 20, 40, 40));
        ball->setBackgroundColor(Qt::red);
        ball->setCornerRadius(20);
        window.commit();
        const CoordinateSpace space = CoordinateSpace::current();
        placed = QRect(terminal.center() - QPoint(80, 40), QSize(160, 80));
        window.moveTo(space.toGlobal(QRectF(placed)).topLeft(), space);
        window.show();
        ASSERT_TRUE(test::waitUntil([&] { return isRed(test::grabScreen().pixelColor(onBall())); }))
            << "screen shows " << qPrintable(test::grabScreen().pixelColor(onBall()).name());
    }

    // The ball's middle, 40 pt from the window's left and bottom edges; beside it, 100 pt in.
    QPoint onBall() const { return placed.bottomLeft() + QPoint(40, -40); }
    QPoint beside() const { return placed.bottomLeft() + QPoint(100, -40); }
    // Moves the ball 60 pt to the right, over `beside`.
    void moveBall()
    {
        ball->setPosition(ball->position() + QPointF(60, 0));
        window.commit();
    }
    bool shows(QPoint red, QPoint white) const
    {
        const QImage screen = test::grabScreen();
        return isRed(screen.pixelColor(red)) && test::isTerminalWhite(screen.pixelColor(white));
    }

    test::ManualClock clock;
    std::unique_ptr<Desktop> desktop = Desktop::open(clock);
    LayerTree tree;
    Layer* ball = nullptr;
    FigureWindow window{tree, {desktop->levels(), desktop->compositor(), clock}, figureLevel::front};
    xcb_window_t one = 0, two = 0;
    QRect placed;
};

// The xterm shows all around the ball; the ball takes clicks and the rest passes them through;
// the figure stays in front of the xterm the click raised; moved in the tree, the ball is
// repainted where it goes and the xterm shows again where it was; faded out, nothing of it shows.
TEST_F(FigureWindowDesktop, StandsInFrontShowingAndPassingThroughAllButTheFigure)
{
    window.setInputShape([] {
        QPainterPath shape;
        shape.addEllipse(QRectF(20, 20, 40, 40));
        return shape;
    }());
    EXPECT_TRUE(shows(onBall(), beside()))
        << "beside the ball: " << qPrintable(test::grabScreen().pixelColor(beside()).name());

    ASSERT_TRUE(test::activate(two));
    ASSERT_TRUE(test::click(onBall()));
    QTest::qWait(300);
    EXPECT_EQ(test::activeWindow(), two) << "a click on the ball went through it";
    ASSERT_TRUE(test::click(beside()));
    EXPECT_TRUE(test::waitUntil([&] { return test::activeWindow() == one; })) << "a click beside the ball stopped";
    EXPECT_TRUE(test::waitUntil([&] { return shows(onBall(), beside()); })) << "the raised xterm covers the ball";

    moveBall();
    EXPECT_TRUE(test::waitUntil([&] { return shows(beside(), onBall()); }))
        << "after the move, the ball's old place shows " << qPrintable(test::grabScreen().pixelColor(onBall()).name());

    window.fadeTo(0, 0.5);
    clock.advance(0.5);
    EXPECT_TRUE(test::waitUntil([&] { return test::isTerminalWhite(test::grabScreen().pixelColor(beside())); }))
        << "faded out, the ball's place shows " << qPrintable(test::grabScreen().pixelColor(beside()).name());
}

// Within a desk frame the window paints its change at once but shows it only as the frame ends,
// with every other figure's.
TEST_F(FigureWindowDesktop, ShowsWhatItPaintsWhileFlushesAreHeldOnlyWhenTheyEnd)
{
    {
        const HeldFlushes frame;
        moveBall();
        test::waitUntil([] { return false; }, 300);
        EXPECT_TRUE(shows(onBall(), beside())) << "the change showed while held";
    }
    EXPECT_TRUE(test::waitUntil([&] { return shows(beside(), onBall()); }))
        << "after the frame, the ball's old place shows " << qPrintable(test::grabScreen().pixelColor(onBall()).name());
}

// Without a compositor the window's clear parts would show black: only the pixels the layers
// draw show, not the clear corners of the ball's square, and that follows the layers as they move.
TEST_F(FigureWindowDesktop, WithoutACompositorShowsOnlyWhatItsLayersDraw)
{
    const QPoint clearCorner = placed.topRight() + QPoint(-10, 10);
    const QPoint squareCorner = placed.bottomLeft() + QPoint(22, -22);
    {
        const test::CompositorStopped stopped;
        ASSERT_TRUE(stopped.stopped());
        ASSERT_TRUE(test::waitUntil([&] { return !desktop->compositor().active(); }));
        EXPECT_TRUE(test::waitUntil([&] {
            return shows(onBall(), beside()) && shows(onBall(), clearCorner) && shows(onBall(), squareCorner);
        })) << "beside the ball the screen shows "
            << qPrintable(test::grabScreen().pixelColor(beside()).name()) << ", in its square's corner "
            << qPrintable(test::grabScreen().pixelColor(squareCorner).name());
        moveBall();
        EXPECT_TRUE(test::waitUntil([&] { return shows(beside(), onBall()); }))
            << "the ball's old place shows " << qPrintable(test::grabScreen().pixelColor(onBall()).name());
    }
    EXPECT_TRUE(test::waitUntil([&] { return desktop->compositor().active(); }, 10000));
}

// A figure hidden or moved wholly off the screens keeps no pixels of its own, with or without a
// compositor; shown or brought back, all of it shows again.
TEST_F(FigureWindowDesktop, HoldsNoPixelsWhileHiddenOrOffTheScreens)
{
    const CoordinateSpace space = CoordinateSpace::current();
    const QPointF shownAt = space.toGlobal(QRectF(placed)).topLeft();
    const auto checkLetsGoAndShowsAgain = [&] {
        EXPECT_TRUE(window.holdsPixels());
        window.hide();
        EXPECT_FALSE(window.holdsPixels()) << "hidden";
        moveBall(); // changed while hidden
        EXPECT_FALSE(window.holdsPixels()) << "changed while hidden";
        window.show();
        EXPECT_TRUE(test::waitUntil([&] { return shows(beside(), onBall()); })) << "shown again";
        EXPECT_TRUE(window.holdsPixels());

        QRect screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens |= screen->geometry();
        window.moveTo(
            space.toGlobal(QRectF(screens.topRight() + QPoint(100, 0), QSizeF(placed.size()))).topLeft(), space);
        EXPECT_FALSE(window.holdsPixels()) << "off the screens";
        ball->setPosition(ball->position() - QPointF(60, 0)); // changed off the screens
        window.commit();
        EXPECT_FALSE(window.holdsPixels()) << "changed off the screens";
        window.moveTo(shownAt, space);
        EXPECT_TRUE(window.holdsPixels()) << "back on a screen";
        EXPECT_TRUE(test::waitUntil([&] { return shows(onBall(), beside()); })) << "back on a screen";
    };
    checkLetsGoAndShowsAgain();
    {
        const test::CompositorStopped stopped;
        ASSERT_TRUE(stopped.stopped());
        ASSERT_TRUE(test::waitUntil([&] { return !desktop->compositor().active(); }));
        ASSERT_TRUE(test::waitUntil([&] { return shows(onBall(), beside()); }));
        checkLetsGoAndShowsAgain();
    }
    EXPECT_TRUE(test::waitUntil([&] { return desktop->compositor().active(); }, 10000));
}

} // namespace
} // namespace nivola::kit
