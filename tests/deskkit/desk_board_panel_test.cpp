#include "deskkit/desk_board.h"
#include "deskkit/desk_board_panel.h"
#include "deskkit/desk_boards.h"
#include "deskkit/layer.h"
#include "kit/figure/layer.h"
#include "kit/figure/layer_tree.h"
#include "platform/coordinate_space.h"
#include "platform/figure_levels.h"
#include "platform/null_desktop.h"
#include "support/manual_clock.h"
#include "support/manual_compositor.h"
#include "support/wait.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace nivola::deskkit {
namespace {

// A round figure of 40 points, its press and release counted.
struct Figure {
    explicit Figure(DeskBoards& boards)
        : panel(tree, boards, FigurePlace::ground, false)
    {
        tree.root().setBounds(QRectF(0, 0, 40, 40));
        Layer& disc = tree.root().addSublayer(std::make_unique<Layer>());
        disc.setFrame(QRectF(0, 0, 40, 40));
        disc.setBackgroundColor(Qt::white);
        disc.setCornerRadius(20);
        panel.watchPresses(pressed, released);
    }

    // Stands it with its middle at `middle` (global points, y up), taking the pointer over it.
    void standAt(QPointF middle)
    {
        panel.moveTo(middle - QPointF(20, 20));
        QPainterPath round;
        round.addEllipse(QPointF(20, 20), 20, 20);
        panel.setInputShape(round);
        panel.show();
    }

    LayerTree tree;
    DeskBoardPanel panel;
    int presses = 0;
    int releases = 0;
    std::function<void()> pressed = [this] { ++presses; };
    std::function<void()> released = [this] { ++releases; };
};

// Two screens side by side, the second to the right of the first.
class DeskBoardPanelTest : public ::testing::Test {
protected:
    // The left button going down or up at `global` (global points, y up) on the window of
    // `figure`'s board.
    void send(QEvent::Type type, const Figure& figure, QPointF global)
    {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        const auto found = std::find(windows.begin(), windows.end(), &figure.panel.board()->window());
        ASSERT_NE(found, windows.end());
        const QPointF local = space.fromGlobal(global) - (*found)->geometry().topLeft();
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, local, space.fromGlobal(global), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(*found, &event);
    }

    NullWindowLevels levels;
    test::ManualCompositor compositor;
    test::ManualClock clock;
    CoordinateSpace space{{ScreenArea{{0, 0, 1000, 800}, 1, {0, 0, 1000, 800}},
        ScreenArea{{1000, 0, 1000, 800}, 1, {1000, 0, 1000, 800}}}};
    DeskBoards boards{{levels, compositor, clock}, space};
};

// The figures of a screen and level share its board, whose window takes a press where a figure
// stands for that figure; a figure on the other screen, or at another level, stands on a board
// of its own.
TEST_F(DeskBoardPanelTest, FiguresOfAScreenAndLevelShareABoardThatHandsEachItsPresses)
{
    Figure left(boards);
    Figure right(boards);
    Figure away(boards);
    left.standAt({100, 30});
    right.standAt({300, 30});
    away.standAt({1500, 30});
    boards.commit();
    ASSERT_TRUE(left.panel.board());
    EXPECT_EQ(right.panel.board(), left.panel.board());
    EXPECT_NE(away.panel.board(), left.panel.board());
    EXPECT_EQ(levels.level(left.panel.board()->window()), figureLevel::front);

    send(QEvent::MouseButtonPress, left, {300, 30});
    send(QEvent::MouseButtonRelease, left, {300, 30});
    EXPECT_EQ(right.presses, 1);
    EXPECT_EQ(right.releases, 1);
    EXPECT_EQ(left.presses, 0);
    send(QEvent::MouseButtonPress, left, {200, 30}); // between the two
    EXPECT_EQ(left.presses + right.presses, 1);

    right.panel.setPlace(FigurePlace::ground, true);
    EXPECT_NE(right.panel.board(), left.panel.board()) << "behind the windows";
    EXPECT_EQ(levels.level(right.panel.board()->window()), figureLevel::deskLevel);
}

// A figure dragged onto the other screen stays on the board it was pressed on, which the window
// system sends the rest of the press, and goes to that screen's board once the button is up.
TEST_F(DeskBoardPanelTest, APressedFigureKeepsItsBoardUntilTheButtonGoesUp)
{
    Figure figure(boards);
    figure.standAt({900, 30});
    boards.commit();
    const DeskBoard* pressedOn = figure.panel.board();
    send(QEvent::MouseButtonPress, figure, {900, 30});
    ASSERT_EQ(figure.presses, 1);
    EXPECT_TRUE(pressedOn->pressing(figure.panel));

    figure.standAt({1200, 30});
    boards.commit();
    EXPECT_EQ(figure.panel.board(), pressedOn) << "left its board while pressed";
    send(QEvent::MouseButtonRelease, figure, {1200, 30});
    EXPECT_EQ(figure.releases, 1) << "the release did not reach the figure";

    figure.standAt({1200, 30});
    EXPECT_NE(figure.panel.board(), pressedOn);
    EXPECT_TRUE(pressedOn->empty());
}

// The board's window takes the pointer where its figures stand now: over a figure moved within
// the board's frame, no longer where it stood, and not over a figure that stopped taking it.
TEST_F(DeskBoardPanelTest, TheBoardTakesThePointerWhereItsFiguresStandNow)
{
    Figure still(boards);
    Figure moving(boards);
    still.standAt({100, 30});
    moving.standAt({200, 30});
    boards.commit();
    const DeskBoard* board = still.panel.board();
    ASSERT_EQ(moving.panel.board(), board);
    // Global points, y up, to the window's points, y down.
    const auto taken = [&](QPointF global) {
        return board->input().contains((space.fromGlobal(global) - board->window().geometry().topLeft()).toPoint());
    };
    EXPECT_TRUE(taken({100, 30}));
    EXPECT_TRUE(taken({200, 30}));
    EXPECT_FALSE(taken({150, 30}));

    const QRect frame = board->window().geometry();
    moving.standAt({160, 40});
    boards.commit();
    ASSERT_EQ(board->window().geometry(), frame) << "the move should stay within the frame";
    EXPECT_TRUE(taken({160, 40}));
    EXPECT_FALSE(taken({200, 30})) << "still taken where the figure stood";
    EXPECT_TRUE(taken({100, 30}));

    moving.panel.setInputShape({});
    boards.commit();
    EXPECT_FALSE(taken({160, 40})) << "taken over a figure that takes no pointer";
    EXPECT_TRUE(taken({100, 30}));
}

// A figure rolling to and fro over a grid line resizes its board once, not at each crossing: the
// board grows a step past it and shrinks only once the figure has stayed within a smaller frame.
TEST_F(DeskBoardPanelTest, ABoardGrowsAStepAheadAndShrinksOnlyOnceItsFiguresSettle)
{
    Figure figure(boards);
    figure.standAt({100, 30});
    boards.commit();
    const FigureWindow& window = figure.panel.board()->window();
    const QRect fitted = window.geometry();
    ASSERT_EQ(fitted.width(), DeskBoard::gridStep);

    figure.standAt({150, 30}); // over the line at 128
    boards.commit();
    const QRect grown = window.geometry();
    EXPECT_GE(grown.right(), fitted.right() + 2 * DeskBoard::gridStep) << "grown only to fit";
    for (const double x : {100, 150, 100, 150, 100}) {
        figure.standAt({x, 30});
        boards.commit();
        EXPECT_EQ(window.geometry(), grown) << "resized at x " << x;
    }
    EXPECT_TRUE(test::waitUntil([&] { return window.geometry() == fitted; }, 10 * DeskBoard::shrinkAfterMs))
        << "never shrank back round the figure";
}

} // namespace
} // namespace nivola::deskkit
