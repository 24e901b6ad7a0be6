#include "kit/figure/figure_window.h"
#include "kit/figure/layer_tree.h"
#include "platform/coordinate_space.h"
#include "platform/null_desktop.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QPainterPath>
#include <QTest>
#include <gtest/gtest.h>

namespace nivola {
namespace {

using namespace Qt::StringLiterals;

constexpr int figureLevel = 26;

bool isRed(const QColor& colour)
{
    return colour.red() > 230 && colour.green() < 30 && colour.blue() < 30;
}

bool isTerminalWhite(const QColor& colour)
{
    return colour.red() > 230 && colour.green() > 230 && colour.blue() > 230;
}

bool click(QPoint point)
{
    // Move away first: xdotool's --sync waits forever when the pointer is already there.
    test::runTool(u"xdotool"_s, {u"mousemove"_s, u"--sync"_s, u"5"_s, u"5"_s});
    return test::runTool(u"xdotool"_s,
               {u"mousemove"_s, u"--sync"_s, QString::number(point.x()), QString::number(point.y()), u"click"_s,
                   u"1"_s})
        == 0;
}

// A figure on the real desktop: a red ball over an xterm, the xterm showing all around it, the
// ball taking clicks and the rest passing them through; moved in the tree, it is repainted
// where it goes and the xterm shows again where it was.
TEST(FigureWindow, StandsOverOtherWindowsShowingAndPassingThroughAllButTheFigure)
{
    const auto one = test::clientNamed(u"nivola-xterm-one"_s);
    const auto two = test::clientNamed(u"nivola-xterm-two"_s);
    ASSERT_TRUE(one && two) << "the session's xterms are missing";
    const QRect terminal = test::rootGeometry(*one);
    ASSERT_GE(terminal.width(), 200);
    ASSERT_GE(terminal.height(), 100);

    LayerTree tree;
    tree.root().setBounds(QRectF(0, 0, 160, 80));
    Layer& ball = tree.root().addSublayer(std::make_unique<Layer>());
    ball.setFrame(QRectF(20, 20, 40, 40));
    ball.setBackgroundColor(Qt::red);
    ball.setCornerRadius(20);
    NullWindowLevels levels;
    FigureWindow window(tree, levels, figureLevel);
    window.commit();
    const CoordinateSpace space = CoordinateSpace::current();
    const QRect placed(terminal.center() - QPoint(80, 40), QSize(160, 80));
    window.moveTo(space.toGlobal(QRectF(placed)).topLeft(), space);
    window.setInputShape([] {
        QPainterPath shape;
        shape.addEllipse(QRectF(20, 20, 40, 40));
        return shape;
    }());
    window.show();

    // The ball's middle, 40 pt from the window's left and bottom edges; beside it, 100 pt in.
    const QPoint onBall = placed.bottomLeft() + QPoint(40, -40);
    const QPoint beside = placed.bottomLeft() + QPoint(100, -40);
    ASSERT_TRUE(test::waitUntil([&] { return isRed(test::grabScreen().pixelColor(onBall)); }))
        << "screen shows " << qPrintable(test::grabScreen().pixelColor(onBall).name());
    EXPECT_TRUE(isTerminalWhite(test::grabScreen().pixelColor(beside)))
        << "beside the ball: " << qPrintable(test::grabScreen().pixelColor(beside).name());

    ASSERT_TRUE(test::activate(*two));
    ASSERT_TRUE(click(onBall));
    QTest::qWait(300);
    EXPECT_EQ(test::activeWindow(), *two) << "a click on the ball went through it";
    ASSERT_TRUE(click(beside));
    EXPECT_TRUE(test::waitUntil([&] { return test::activeWindow() == *one; })) << "a click beside the ball stopped";

    // The xterm came to the front with the click; keeping figures in front is the levels' work,
    // left out here.
    window.raise();
    ball.setPosition(ball.position() + QPointF(60, 0));
    window.commit();
    EXPECT_TRUE(test::waitUntil([&] {
        const QImage screen = test::grabScreen();
        return isRed(screen.pixelColor(beside)) && isTerminalWhite(screen.pixelColor(onBall));
    })) << "after the move, the ball's old place shows "
        << qPrintable(test::grabScreen().pixelColor(onBall).name());
}

} // namespace
} // namespace nivola
