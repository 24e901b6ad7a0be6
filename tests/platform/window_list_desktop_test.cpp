/*
 * Checks the X11 window list against a live session, using xdotool, xprop and the server's own
 * geometry as independent witnesses. The fixture finds the two xterms and builds the list on a
 * desktop watch; the tests then change a window from outside and wait until the list shows it. The
 * session is shared between tests, so each change to a terminal or to the current desktop is
 * undone before the test ends. The last test goes through Desktop::open instead of the fixture.
 */
#include "platform/desktop.h"
#include "platform/dock_watch.h"
#include "platform/layer.h"
#include "platform/window_list.h"
#include "platform/x11/desktop_watch.h"
#include "platform/x11/x11_window_list.h"
#include "root_windows.h"
#include "support/manual_clock.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QSignalSpy>
#include <QWindow>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

// Gives a pointer into the list's own vector, or null for an id not listed. An update of the list
// may leave the pointer dangling, so code that waits for a change calls this again on every poll.
const ListedWindow* find(const WindowList& list, xcb_window_t id)
{
    for (const ListedWindow& window : list.windows()) {
        if (window.id == id)
            return &window;
    }
    return nullptr;
}

// Index 0 is the frontmost window; -1 means not listed.
int placeOf(const WindowList& list, xcb_window_t id)
{
    const auto& windows = list.windows();
    for (size_t i = 0; i < windows.size(); ++i) {
        if (windows[i].id == id)
            return int(i);
    }
    return -1;
}

// The exit code is dropped: callers judge by the output or by waiting for the effect. Trimming
// takes off the newline, so a caller can compare or convert the text directly.
QString tool(const QStringList& arguments)
{
    QByteArray output;
    test::runTool(u"xdotool"_s, arguments, &output);
    return QString::fromUtf8(output).trimmed();
}

class WindowListDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_watch) << "no X display";
        const auto terminals = test::sessionTerminals();
        ASSERT_TRUE(terminals) << "the session's xterms are missing";
        m_one = terminals->one;
        m_two = terminals->two;
        // Built last, when the watch is known to exist and both terminals are up.
        m_list = std::make_unique<x11::X11WindowList>(*m_watch);
    }

    // Must stay above m_list, which is built on it and has to be destroyed first.
    std::unique_ptr<x11::DesktopWatch> m_watch = x11::DesktopWatch::open();
    std::unique_ptr<x11::X11WindowList> m_list;
    xcb_window_t m_one = 0;
    xcb_window_t m_two = 0;
};

TEST_F(WindowListDesktop, ListsTheTerminalsWithTheirFramesFrontToBack)
{
    const ListedWindow* one = find(*m_list, m_one);
    const ListedWindow* two = find(*m_list, m_two);
    ASSERT_TRUE(one && two);
    const xcb_window_t frameOne = test::topLevelOf(m_one);
    const xcb_window_t frameTwo = test::topLevelOf(m_two);
    EXPECT_EQ(one->frame, test::outerGeometry(frameOne));
    EXPECT_EQ(one->frame.topLeft(), QPoint(200, 200)); // where the session put it, title bar included
    EXPECT_EQ(two->frame, test::outerGeometry(frameTwo));
    // Front to back: the terminal whose frame the server stacks higher comes first.
    EXPECT_EQ(placeOf(*m_list, m_one) < placeOf(*m_list, m_two),
        test::stackingIndex(frameOne) > test::stackingIndex(frameTwo));

    // xdotool reads the process number on its own connection, so the two answers are independent.
    EXPECT_EQ(one->pid, tool({u"getwindowpid"_s, QString::number(m_one)}).toInt());
    EXPECT_EQ(one->instanceName, u"xterm"_s);
    EXPECT_EQ(one->className, u"XTerm"_s);
    EXPECT_EQ(one->type, WindowType::normal);
    EXPECT_EQ(one->layer, windowLevel::normal);
    EXPECT_EQ(one->opacity, 1.0);
    EXPECT_TRUE(shownOnScreen(*one));
    EXPECT_FALSE(one->ownProcess);

    // plank and tint2 are docks; openbox keeps tint2 below the other windows.
    int docks = 0;
    for (const ListedWindow& window : m_list->windows()) {
        if (window.className == u"Plank"_s || window.className == u"Tint2"_s) {
            EXPECT_EQ(window.layer, windowLevel::dock);
            ++docks;
        }
    }
    // Without the count, the loop would pass just as well if neither dock were listed.
    EXPECT_EQ(docks, 2);
}

TEST_F(WindowListDesktop, SeesMovesMinimisingOpacityAndDesktopsThroughEvents)
{
    // A copy of the rectangle, not a reference into the list, so it still holds the old place
    // after the window has moved.
    const QRect start = find(*m_list, m_one)->frame;
    QSignalSpy changes(m_list.get(), &WindowList::changed);
    // Dereferences without a check: the terminal has to stay listed through all the steps below,
    // minimised or not.
    auto frame = [&] { return find(*m_list, m_one)->frame; };

    tool({u"windowmove"_s, QString::number(m_one), u"300"_s, u"250"_s});
    ASSERT_TRUE(test::waitUntil([&] { return frame().topLeft() == QPoint(300, 250); }))
        << frame().x() << "," << frame().y();
    EXPECT_EQ(frame().size(), start.size());
    EXPECT_GT(changes.count(), 0);
    // Puts the terminal back at 200, 200, the place the test of the frames expects.
    tool({u"windowmove"_s, QString::number(m_one), u"200"_s, u"200"_s});
    ASSERT_TRUE(test::waitUntil([&] { return frame() == start; }));

    tool({u"windowminimize"_s, QString::number(m_one)});
    // A minimised window stays in the list and is only marked hidden.
    ASSERT_TRUE(test::waitUntil([&] { return find(*m_list, m_one)->states.hidden; }));
    EXPECT_FALSE(shownOnScreen(*find(*m_list, m_one)));
    tool({u"windowactivate"_s, u"--sync"_s, QString::number(m_one)});
    // Waits for state and frame together, since the two may be updated by different events.
    ASSERT_TRUE(test::waitUntil([&] { return !find(*m_list, m_one)->states.hidden && frame() == start; }));

    test::runTool(u"xprop"_s,
        {u"-id"_s, QString::number(m_one), u"-f"_s, u"_NET_WM_WINDOW_OPACITY"_s, u"32c"_s, u"-set"_s,
            u"_NET_WM_WINDOW_OPACITY"_s, u"2147483647"_s});
    // The property is a 32-bit share of 0xFFFFFFFF: 2147483647 / 4294967295 is a hair under 0.5,
    // hence the tolerance.
    ASSERT_TRUE(test::waitUntil([&] { return std::abs(find(*m_list, m_one)->opacity - 0.5) < 0.001; }));
    test::runTool(u"xprop"_s, {u"-id"_s, QString::number(m_one), u"-remove"_s, u"_NET_WM_WINDOW_OPACITY"_s});
    // With the property gone the window is fully opaque again, as exactly 1.0.
    ASSERT_TRUE(test::waitUntil([&] { return find(*m_list, m_one)->opacity == 1.0; }));

    // Desktops count from 0 and the session shows 0, so desktop 1 takes the window out of view
    // without hiding it.
    tool({u"set_desktop_for_window"_s, QString::number(m_one), u"1"_s});
    ASSERT_TRUE(test::waitUntil([&] { return !find(*m_list, m_one)->onCurrentDesktop; }));
    tool({u"set_desktop_for_window"_s, QString::number(m_one), u"0"_s});
    ASSERT_TRUE(test::waitUntil([&] { return find(*m_list, m_one)->onCurrentDesktop; }));
}

TEST_F(WindowListDesktop, TellsWhenAnotherDesktopIsShown)
{
    // The counts of 1 and then 2 stand for one signal per switch.
    QSignalSpy switched(m_list.get(), &WindowList::desktopSwitched);
    tool({u"set_desktop"_s, u"1"_s});
    ASSERT_TRUE(test::waitUntil([&] { return switched.count() == 1; }));
    // Read with no further wait: by the time the signal has been counted, the windows must already
    // carry their new desktop flag.
    EXPECT_FALSE(find(*m_list, m_one)->onCurrentDesktop);
    // Also brings the session back to the desktop the other tests start from.
    tool({u"set_desktop"_s, u"0"_s});
    ASSERT_TRUE(test::waitUntil([&] { return switched.count() == 2; }));
    EXPECT_TRUE(find(*m_list, m_one)->onCurrentDesktop);
}

TEST_F(WindowListDesktop, MarksThisProgramsOwnWindows)
{
    QWindow own;
    own.setTitle(u"nivola-own-window"_s);
    own.setGeometry(600, 500, 300, 200);
    own.show();
    // Kept in a variable because the id is needed after close(), to see the window leave the list.
    const auto id = xcb_window_t(own.winId());
    ASSERT_TRUE(test::waitUntil([&] { return find(*m_list, id); }));
    const ListedWindow* listed = find(*m_list, id);
    EXPECT_TRUE(listed->ownProcess);
    EXPECT_EQ(listed->pid, int32_t(QCoreApplication::applicationPid()));
    EXPECT_FALSE(find(*m_list, m_one)->ownProcess);
    own.close();
    EXPECT_TRUE(test::waitUntil([&] { return !find(*m_list, id); }));
}

// On X11 the program's desktop is read from the display.
TEST(DesktopOnX11, ReadsTheSessionsWindowsAndDocks)
{
    test::ManualClock clock;
    // Desktop::open gets only a clock, so it has to reach the display and build its lists by
    // itself.
    const auto desktop = Desktop::open(clock);
    const auto one = test::clientNamed(u"nivola-xterm-one"_s);
    ASSERT_TRUE(one);
    EXPECT_TRUE(find(desktop->windows(), *one));
    // The same two docks the fixture's first test counts, plank and tint2.
    EXPECT_EQ(desktop->docks().docks().size(), 2u);
}

} // namespace
} // namespace nivola::platform
