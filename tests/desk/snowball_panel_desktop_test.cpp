#include "desk/layer.h"
#include "desk/snowball_panel.h"
#include "deskkit/desk_boards.h"
#include "platform/coordinate_space.h"
#include "platform/desktop.h"
#include "support/manual_clock.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QTest>
#include <gtest/gtest.h>

namespace nivola::desk {
namespace {

constexpr double radius = 30;

// Most of the pixels around `point` are the ball's: light, with its blue shade.
bool ballShowsAt(QPoint point)
{
    const QImage screen = test::grabScreen();
    int ball = 0;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const QColor colour = screen.pixelColor(point + QPoint(dx, dy));
            ball += colour.red() > 150 && colour.blue() >= colour.red() + 12 ? 1 : 0;
        }
    }
    return ball > 12;
}

// A plain ball resting on the ground of the desktop, its right edge over the session's first
// xterm: its left half shows over the desktop, its right half over the xterm.
class SnowballPanelDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto terminals = test::sessionTerminals();
        ASSERT_TRUE(terminals) << "the session's xterms are missing";
        one = terminals->one;
        two = terminals->two;
        const QRect terminal = test::rootGeometry(one);
        centre = QPoint(terminal.left() - 5, terminal.center().y());
        ball.center = {space.toGlobal(QPointF(centre)).x(), space.toGlobal(QPointF(centre)).y()};
        ball.radius = radius;
        ball.support = Support::on({0, 0, LedgeKey::groundId});
        panel.grabbed = [this] { ++grabs; };
        panel.released = [this] { ++releases; };
        panel.layOut(ball, inFront());
        ASSERT_TRUE(test::waitUntil([&] { return ballShowsAt(overDesktop()); }))
            << "over the desktop the ball's place shows "
            << qPrintable(test::grabScreen().pixelColor(overDesktop()).name());
    }

    PanelLayOut inFront() const { return {.dragged = false, .thingsBehindWindows = false, .baseLedge = &ground}; }

    // Points of the screen (root pixels) on the lower half of the ball, and beside it in its panel.
    QPoint overDesktop() const { return centre + QPoint(-12, 18); }
    QPoint overTerminal() const { return centre + QPoint(12, 18); }
    QPoint beside() const { return centre + QPoint(int(radius), -int(radius)); }

    test::ManualClock clock;
    std::unique_ptr<Desktop> desktop = Desktop::open(clock);
    CoordinateSpace space = CoordinateSpace::current();
    DeskBoards boards{{desktop->levels(), desktop->compositor(), clock}, space};
    SnowballPanel panel{3, boards};
    Ledge ground{.ground = true};
    Ball ball;
    QPoint centre;
    xcb_window_t one = 0, two = 0;
    int grabs = 0;
    int releases = 0;
};

// In front of the windows the ball shows over the xterm too; with the pointer over it, a click
// on it is the ball's and one beside it reaches the xterm. Behind windows the xterm hides it.
TEST_F(SnowballPanelDesktop, ShowsTheBallTakesClicksOnlyOnItAndGoesBehindWindows)
{
    EXPECT_TRUE(ballShowsAt(overTerminal())) << "in front of the xterm the ball's place shows "
                                             << qPrintable(test::grabScreen().pixelColor(overTerminal()).name());

    panel.layOut(ball, inFront());
    ASSERT_TRUE(test::activate(two));
    ASSERT_TRUE(test::click(beside()));
    EXPECT_TRUE(test::waitUntil([&] { return test::activeWindow() == one; })) << "a click beside the ball stopped";
    EXPECT_EQ(grabs, 0);

    ASSERT_TRUE(test::activate(two));
    ASSERT_TRUE(test::click(overTerminal()));
    EXPECT_TRUE(test::waitUntil([&] { return grabs == 1 && releases == 1; }))
        << grabs << " presses and " << releases << " releases reached the ball";
    QTest::qWait(200);
    EXPECT_EQ(test::activeWindow(), two) << "a click on the ball reached the xterm";

    panel.layOut(ball, {.dragged = false, .thingsBehindWindows = true, .baseLedge = &ground});
    EXPECT_TRUE(test::waitUntil([&] { return test::grabScreen().pixelColor(overTerminal()) == QColor(Qt::white); }))
        << "behind the xterm the ball's place shows "
        << qPrintable(test::grabScreen().pixelColor(overTerminal()).name());
    EXPECT_TRUE(test::waitUntil([&] { return ballShowsAt(overDesktop()); })) << "the ball left the desktop";
}

} // namespace
} // namespace nivola::desk
