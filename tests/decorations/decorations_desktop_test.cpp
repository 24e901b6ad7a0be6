/*
 * Runs the decorations and their picker on a real X11 desktop with two xterms, moving the pointer
 * and pressing keys through xdotool. The first fixture builds the controller and the picker on the
 * system clock and can build them anew on the same defaults, which stands for a relaunch. The
 * second has a hand-moved clock, to tell a hover found by a timed look from one that follows the
 * pointer's moves. Tests aim in root pixels, while the decorations report global points, so rootOf
 * and globalOf convert between the two.
 */
#include "core/core_fixtures.h"
#include "decorations/decorate_panel.h"
#include "decorations/decoration_panel.h"
#include "decorations/decoration_picker.h"
#include "decorations/decoration_view.h"
#include "decorations/decorations.h"
#include "decorations/layer.h"
#include "platform/desktop.h"
#include "platform/outside_clicks.h"
#include "platform/pointer_motion.h"
#include "support/desktop_test.h"
#include "support/manual_clock.h"
#include "support/seeded_random.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace nivola::decorations {
namespace {

using namespace Qt::StringLiterals;

// Waits the full time on a condition that never holds. It is needed before checking that something
// did not happen, which no condition can wait for.
void pause(int milliseconds)
{
    test::waitUntil([] { return false; }, milliseconds);
}

// Runs xdotool while the decorations go on watching the pointer, as a user moves it.
void xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(u"xdotool"_s, arguments);
    // A failed assertion here leaves only this function; the calling test goes on unless it wraps
    // the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(tool.waitForStarted());
    // Waits through waitUntil and not QProcess::waitForFinished, which would hold up this thread's
    // event loop until the tool ends.
    ASSERT_TRUE(test::waitUntil([&] { return tool.state() == QProcess::NotRunning; }, 30000));
    ASSERT_EQ(tool.exitCode(), 0);
}

// Gives the arguments and does not run them, so that several steps can be chained in one xdotool
// call.
QStringList moveTo(QPoint root)
{
    return {u"mousemove"_s, QString::number(root.x()), QString::number(root.y())};
}

// A move as a device makes it, by `by` root pixels.
QStringList moveBy(QPoint by)
{
    // The "--" ends the options, or a negative offset would be taken for one.
    return {u"mousemove_relative"_s, u"--"_s, QString::number(by.x()), QString::number(by.y())};
}

// The decorations and their picker on the session's desktop, on a defaults file of their own.
class DecorationsDesktop : public test::DesktopTest<> {
protected:
    void SetUp() override
    {
        // Without the base class's set-up there is no point in launching, so a fatal failure there
        // stops this one too.
        ASSERT_NO_FATAL_FAILURE(DesktopTest::SetUp());
        launch();
    }

    // The controller and the picker made anew on the same defaults, as after a relaunch.
    void launch()
    {
        // The picker goes first, because it was given a reference to the controller that is
        // destroyed next.
        picker.reset();
        decorations.reset();
        decorations = std::make_unique<Decorations>(Decorations::Services{
            .defaults = defaults,
            .clock = Clock::system(),
            .frames = frames,
            .events = events,
            .input = m_desktop->input(),
            .screen = m_desktop->screen(),
            .pointerMotion = &PointerMotion::watch,
            .windows = m_desktop->windows(),
            .random = random,
            .screens = &currentDecorationScreens,
            .coordinates = &CoordinateSpace::current,
            .figures = {m_desktop->levels(), m_desktop->compositor(), Clock::system()},
        });
        picker = std::make_unique<DecoratePanel>(DecoratePanel::Services{
            .decorations = *decorations,
            .events = events,
            .clock = Clock::system(),
            .input = m_desktop->input(),
            .levels = m_desktop->levels(),
            .compositor = m_desktop->compositor(),
            .screens = &currentDecorationScreens,
            .coordinates = &CoordinateSpace::current,
            .outsideClicks = &OutsideClicks::make,
            .treeIcon = {},
        });
        // Looks the picker up at each call and needs it to exist, so it is set only once the
        // picker is made, and before the decorations are switched on.
        decorations->pickerFrame = [this] { return picker->frame(); };
        decorations->setOn(true);
    }

    void openPicker()
    {
        xdotool(moveTo({700, 300}));
        picker->open();
        ASSERT_TRUE(test::waitUntil([&] { return picker->panel() && picker->panel()->isVisible(); }));
        // Visible is not yet settled: the picker gets a little longer before a test clicks in it.
        pause(300);
    }

    // The root pixel of the middle of a tile of the open picker.
    QPoint tileOf(Decoration kind) const
    {
        // Needs an open picker: its panel is used without a check.
        const auto* view = picker->panel()->findChild<DecorationPicker*>();
        return view->mapToGlobal(view->tileRect(kind).center().toPoint());
    }

    static QPoint rootOf(QPointF global)
    {
        // Goes from global points to the coordinate space's own and then to native pixels. The
        // result is rounded to a whole pixel, so a way there and back can be off by a fraction.
        const CoordinateSpace space = CoordinateSpace::current();
        return space.toNative(space.fromGlobal(global)).toPoint();
    }
    static QPointF globalOf(QPoint root)
    {
        const CoordinateSpace space = CoordinateSpace::current();
        return space.toGlobal(space.fromNative(QPointF(root)));
    }

    // The index is a place in the present order, which changes when a press raises a decoration to
    // the back of the list.
    QPointF centreOf(std::size_t index) const { return decorations->placed().at(index)->panel->frame().center(); }

    // Puts the pointer over the decoration at `root` and waits until it takes the pointer.
    void hover(QPoint root, std::size_t index = 0)
    {
        // Stops 7 pixels off first, so that the second step is a real move even if the pointer was
        // already at the root point.
        xdotool(moveTo(root + QPoint(7, 7)));
        xdotool(moveTo(root));
        ASSERT_TRUE(test::waitUntil([&] { return decorations->hovered() == decorations->placed().at(index).get(); }))
            << "the decoration did not take the pointer";
    }

    // The order of these members matters: the defaults need the folder, and the events need the
    // defaults. The controller and the picker come last, so they are destroyed before the services
    // they were given.
    DeskClock frames{Clock::system(), m_desktop->input()};
    QTemporaryDir folder;
    Defaults defaults{folder.filePath(u"defaults.json"_s)};
    test::RecordedEvents events{defaults, Clock::system()};
    test::SeededRandom random{5};
    std::unique_ptr<Decorations> decorations;
    std::unique_ptr<DecoratePanel> picker;
};

// A gift from the picker, dragged half under the first xterm: clicks on what shows of it are
// its, clicks where the xterm covers it the xterm's, and it stands there again after a relaunch.
TEST_F(DecorationsDesktop, APickedDecorationStandsBehindTheWindowsWhereItIsDragged)
{
    openPicker();
    ASSERT_TRUE(test::click(tileOf(Decoration::gift)));
    ASSERT_TRUE(test::waitUntil([&] { return decorations->count() == 1; })) << "the tile added nothing";
    EXPECT_TRUE(picker->isOpen());

    const QRect terminal = test::rootGeometry(m_one);
    // The middle of the xterm's left edge: a gift centred there is half covered.
    const QPoint target(terminal.left(), terminal.center().y());
    const QPoint from = rootOf(centreOf(0));
    hover(from);
    // The whole drag is one xdotool run: press, 20 steps of 30 ms each, about 0.6 s in all, and
    // release. The last step, i = 20, lands exactly on the target.
    QStringList drag{u"mousedown"_s, u"1"_s};
    for (int i = 1; i <= 20; ++i)
        drag << moveTo(from + (target - from) * i / 20) << u"sleep"_s << u"0.03"_s;
    drag << u"mouseup"_s << u"1"_s;
    xdotool(drag);
    ASSERT_TRUE(test::waitUntil([&] {
        const QPointF off = centreOf(0) - globalOf(target);
        return std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2;
    })) << "the gift stopped at "
        << centreOf(0).x() << ", " << centreOf(0).y();
    // Taken after the gift has settled; the stored x and the place after the relaunch must equal
    // it exactly.
    const QPointF dropped = centreOf(0);
    ASSERT_EQ(DecorationStore(defaults, Decorations::limit).read().size(), 1U);
    EXPECT_EQ(DecorationStore(defaults, Decorations::limit).read()[0].x, dropped.x());

    // 20 pixels to either side of the xterm's edge, both within the gift, so that only the window
    // above it makes the difference.
    const QPoint shown = target - QPoint(20, 0);
    const QPoint covered = target + QPoint(20, 0);
    EXPECT_TRUE(test::waitUntil([&] { return test::isTerminalWhite(test::grabScreen().pixelColor(covered)); }))
        << "over the gift the xterm shows " << qPrintable(test::grabScreen().pixelColor(covered).name());

    // With the second xterm active, a click that reaches the first one shows as a change of the
    // active window. The click on the gift must leave it active, and the later click on the
    // covered half must not.
    ASSERT_TRUE(test::activate(m_two));
    // The click is seen through this signal, though the gift remains the only decoration.
    QSignalSpy presses(decorations.get(), &Decorations::countChanged);
    hover(shown);
    xdotool({u"click"_s, u"1"_s});
    EXPECT_TRUE(test::waitUntil([&] { return presses.count() >= 2; })) << "the click did not reach the gift";
    // Gives a wrong activation or a closing picker time to show.
    pause(200);
    EXPECT_EQ(test::activeWindow(), m_two) << "a click on the gift reached a window";
    EXPECT_TRUE(picker->isOpen()) << "a click on a decoration closed the picker";

    xdotool(moveTo(covered));
    pause(300);
    EXPECT_EQ(decorations->hovered(), nullptr) << "the gift took the pointer under the xterm";
    xdotool({u"click"_s, u"1"_s});
    EXPECT_TRUE(test::waitUntil([&] { return test::activeWindow() == m_one; })) << "the click did not reach the xterm";
    EXPECT_TRUE(test::waitUntil([&] { return !picker->isOpen(); })) << "a click elsewhere left the picker open";

    // Switching off must not take the gift out of the stored list, from which the relaunch puts it
    // back.
    decorations->setOn(false);
    launch();
    ASSERT_EQ(decorations->count(), 1);
    EXPECT_EQ(centreOf(0), dropped);
}

// Two decorations side by side share one window: each takes the presses where it is drawn, and
// between them the pointer reaches what lies below.
TEST_F(DecorationsDesktop, DecorationsSharingAWindowEachTakeOnlyTheirOwnPresses)
{
    // Two gifts 180 points apart at the same height. The stored x and y are the centre of the
    // panel.
    SavedDecoration left;
    left.kind = u"gift"_s;
    left.x = 700;
    left.y = 300;
    SavedDecoration right = left;
    right.x = 880;
    DecorationStore(defaults, Decorations::limit).write({left, right});
    launch();
    ASSERT_EQ(decorations->count(), 2);
    const QWindowList windows = QGuiApplication::topLevelWindows();
    // Only visible windows count, and the picker is not a board, so two decorations in one window
    // give exactly 1.
    const auto boards = std::count_if(windows.begin(), windows.end(),
        [&](const QWindow* window) { return window->isVisible() && decorations->isBoardWindow(window); });
    EXPECT_EQ(boards, 1) << "not one window for both";

    // Keeps the entries by address, since their places in the list change with each press while
    // the objects stay where they are.
    std::vector<const Decorations::Placed*> entries;
    for (const auto& entry : decorations->placed())
        entries.push_back(entry.get());
    // The second entry is at the back to begin with, so the order 0, 1, 0 makes each press raise
    // the one that is not there yet.
    for (std::size_t index : {std::size_t(0), std::size_t(1), std::size_t(0)}) {
        // Where the entry stands now, as hover looks it up by place: with two entries, the one
        // about to be raised is at 0 each time.
        const std::size_t now = std::size_t(std::find_if(decorations->placed().begin(), decorations->placed().end(),
                                                [&](const auto& entry) { return entry.get() == entries[index]; })
            - decorations->placed().begin());
        ASSERT_NO_FATAL_FAILURE(hover(rootOf(entries[index]->panel->frame().center()), now));
        xdotool({u"click"_s, u"1"_s});
        EXPECT_TRUE(test::waitUntil([&] { return decorations->placed().back().get() == entries[index]; }))
            << "the press on decoration " << index << " did not raise it";
    }

    // Halfway between the centres, near (790, 300), where neither gift is drawn.
    const QPointF between = (entries[0]->panel->frame().center() + entries[1]->panel->frame().center()) / 2;
    xdotool(moveTo(rootOf(between)));
    pause(300);
    EXPECT_EQ(decorations->hovered(), nullptr);
    // Asks the X server as well: that no decoration is hovered does not yet show that the shared
    // window lets the pointer through.
    const xcb_window_t under = test::topWindowUnderPointer();
    EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), [&](const QWindow* window) {
        return decorations->isBoardWindow(window) && xcb_window_t(window->winId()) == under;
    })) << "the window the decorations share takes the pointer between them";
}

TEST_F(DecorationsDesktop, EscapeAndAClickOutsideClosePicker)
{
    openPicker();
    // Another key comes first, to show that it is Escape that closes the picker and not just any
    // key press.
    xdotool({u"key"_s, u"a"_s});
    pause(200);
    EXPECT_TRUE(picker->isOpen()) << "a key other than Escape closed the picker";
    xdotool({u"key"_s, u"Escape"_s});
    EXPECT_TRUE(test::waitUntil([&] { return !picker->isOpen(); })) << "Escape left the picker open";

    openPicker();
    const QRect terminal = test::rootGeometry(m_one);
    ASSERT_TRUE(test::click(terminal.center()));
    EXPECT_TRUE(test::waitUntil([&] { return !picker->isOpen(); })) << "a click in the xterm left the picker open";
    // Both openings in this test are recorded, one event each.
    EXPECT_EQ(events.names().count(u"decorations opened"_s), 2);
}

TEST_F(DecorationsDesktop, ItsCloseButtonTakesADecorationDown)
{
    xdotool(moveTo({700, 300}));
    decorations->add(Decoration::gift);
    ASSERT_EQ(decorations->count(), 1);
    // Valid only until the close button takes the gift down, so it is not used after the click.
    const Decorations::Placed& gift = *decorations->placed().front();
    // The pointer comes onto the gift first, so that it is hovered when the pointer goes on to its
    // button.
    hover(rootOf(centreOf(0)));
    // The button's frame is in the view's own points, so the panel's origin is added. As y grows
    // upwards, topLeft, the corner with the smallest x and y, is the bottom left one on the
    // screen.
    const QPointF button = gift.panel->frame().topLeft() + gift.view->buttonFrame().center();
    xdotool(moveTo(rootOf(button)));
    pause(300);
    xdotool({u"click"_s, u"1"_s});
    EXPECT_TRUE(test::waitUntil([&] { return decorations->count() == 0; })) << "the close button did nothing";
    // Taking down the last decoration leaves an empty list stored under the key, not a missing
    // value.
    EXPECT_EQ(defaults.data(DecorationStore::key), "[]");
}

// The decorations on the session's desktop with a clock that stands still unless the test moves
// it: no frame comes, and so no look at the pointer, but those the test makes.
class DecorationHoverDesktop : public test::DesktopTest<> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DesktopTest::SetUp());
        // Clear of the xterms, on the desktop.
        DecorationStore(defaults, Decorations::limit).write({gift(850, 800)});
        // The controller, its frames and its events run on the manual clock. The figures keep the
        // system clock, so their own timing goes on.
        decorations = std::make_unique<Decorations>(Decorations::Services{
            .defaults = defaults,
            .clock = clock,
            .frames = frames,
            .events = events,
            .input = m_desktop->input(),
            .screen = m_desktop->screen(),
            .pointerMotion = &PointerMotion::watch,
            .windows = m_desktop->windows(),
            .random = random,
            .screens = &currentDecorationScreens,
            .coordinates = &CoordinateSpace::current,
            .figures = {m_desktop->levels(), m_desktop->compositor(), Clock::system()},
        });
        decorations->setOn(true);
        // Lets half a second pass by hand after switching on, as no time passes for the controller
        // otherwise.
        clock.advance(0.5);
    }

    static SavedDecoration gift(double x, double y)
    {
        SavedDecoration saved;
        saved.kind = u"gift"_s;
        saved.x = x;
        saved.y = y;
        return saved;
    }
    static QPoint rootOf(QPointF global)
    {
        const CoordinateSpace space = CoordinateSpace::current();
        return space.toNative(space.fromGlobal(global)).toPoint();
    }

    // Declared first, because the frames and the events are built on it.
    test::ManualClock clock;
    DeskClock frames{clock, m_desktop->input()};
    QTemporaryDir folder;
    Defaults defaults{folder.filePath(u"defaults.json"_s)};
    test::RecordedEvents events{defaults, clock};
    test::SeededRandom random{5};
    std::unique_ptr<Decorations> decorations;
};

// Over a decoration's panel the hover follows the pointer's every move at once, not the next look
// at it; away from every decoration the moves are no longer followed. The pointer moves as a
// device moves it (xdotool's absolute moves put it somewhere without a move).
TEST_F(DecorationHoverDesktop, FollowsThePointersMovesOverADecoration)
{
    ASSERT_EQ(decorations->count(), 1);
    const Decorations::Placed* present = decorations->placed().front().get();
    // Its topLeft is the corner with the smallest x and y, which is the bottom left one on the
    // screen.
    const QRectF frame = present->panel->frame();
    // Onto the clear margin of its panel, where the pointer is looked at once.
    const QPoint corner = rootOf(frame.topLeft() + QPointF(3, 3));
    xdotool(moveTo(corner));
    // Brings about the one timed look, which finds the pointer over the panel and starts the
    // following. The clock then stands still, so the hover changes below can come only from the
    // pointer's moves.
    clock.advance(Decorations::pollInterval);
    ASSERT_TRUE(decorations->followsPointer()) << "the moves over the panel are not followed";
    // The panel is larger than what is drawn: over its clear margin the moves are followed, yet
    // nothing is hovered.
    EXPECT_EQ(decorations->hovered(), nullptr);

    const QPoint centre = rootOf(frame.center());
    xdotool(moveBy(centre - corner));
    EXPECT_TRUE(test::waitUntil([&] { return decorations->hovered() == present; }))
        << "moved onto the gift, the pointer did not hover it";
    // Root pixels grow downwards. A full frame height down from the centre, at one pixel to the
    // point, is twice what it takes to leave the panel.
    xdotool(moveBy(QPoint(0, int(frame.height()))));
    EXPECT_TRUE(test::waitUntil([&] { return decorations->hovered() == nullptr; }))
        << "moved off the gift, the pointer still hovers it";
    // Read without waiting: the following has to end together with the hover.
    EXPECT_FALSE(decorations->followsPointer()) << "the moves elsewhere are still followed";
}

} // namespace
} // namespace nivola::decorations
