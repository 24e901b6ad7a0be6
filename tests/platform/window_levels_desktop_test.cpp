/*
 * Checks on a live X session, with two xterms and plank running, that desk windows keep the
 * stacking place their level asks for. The fixture finds the session's windows and builds the
 * level keeper on a desktop watch; each test then shows windows through deskWindow and compares
 * positions in the server's stacking order, where a higher index is nearer the front. The server
 * and the window manager act in their own time, so the order is polled with waitUntil instead of
 * read once.
 */
#include "platform/desk_window.h"
#include "platform/layer.h"
#include "platform/window_level.h"
#include "platform/x11/desktop_watch.h"
#include "platform/x11/x11_window_levels.h"
#include "root_windows.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

class WindowLevelsDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The watch was opened by its member initialiser, before SetUp runs. A null one has to
        // stop the test here, as the next line dereferences it.
        ASSERT_TRUE(m_watch) << "no X display";
        m_levels = std::make_unique<x11::X11WindowLevels>(*m_watch);
        const auto one = test::clientNamed(u"nivola-xterm-one"_s);
        const auto two = test::clientNamed(u"nivola-xterm-two"_s);
        const auto plank = test::clientNamed(u"plank"_s);
        ASSERT_TRUE(one && two && plank) << "the session's windows are missing";
        m_one = *one;
        m_two = *two;
        // A window manager may put a client inside a frame of its own. Only the root's direct
        // children are stacked against each other, so the order is read from the frames.
        m_frameOne = test::topLevelOf(*one);
        m_frameTwo = test::topLevelOf(*two);
        m_plankFrame = test::topLevelOf(*plank);
    }

    // A desk window over both terminals, at `level`, shown.
    std::unique_ptr<QWindow> deskWindow(int level)
    {
        auto window = std::make_unique<QWindow>();
        makeDeskWindow(*window);
        window->setGeometry(150, 150, 1000, 500);
        // Set before show(), so the window is never on screen without its level.
        m_levels->setLevel(*window, level);
        window->show();
        return window;
    }

    // Uses the window's own id with no topLevelOf, so it counts on desk windows having no frame
    // around them.
    static int index(const QWindow& window) { return test::stackingIndex(xcb_window_t(window.winId())); }

    // Declared before the levels built on it: members are destroyed in reverse order, so the watch
    // outlives them.
    std::unique_ptr<x11::DesktopWatch> m_watch = x11::DesktopWatch::open();
    std::unique_ptr<x11::X11WindowLevels> m_levels;
    xcb_window_t m_one = 0, m_two = 0, m_frameOne = 0, m_frameTwo = 0, m_plankFrame = 0;
};

TEST_F(WindowLevelsDesktop, KeepsEachLevelInItsPlaceAmongTheOtherWindows)
{
    const auto front = deskWindow(windowLevel::dock - 1);
    const auto behind = deskWindow(windowLevel::desktop + 1);
    const auto lifted = deskWindow(windowLevel::dock + 1);
    // `placed` wants the card above `lifted`, so 27 has to rank above dock + 1.
    const auto card = deskWindow(27);
    // From back to front: behind, both terminals, front, plank, lifted, card. The order of the two
    // terminals between themselves is left open, hence the min and max. Indices are read anew on
    // each call, since any restacking shifts them.
    auto placed = [&] {
        const int terminals = std::max(test::stackingIndex(m_frameOne), test::stackingIndex(m_frameTwo));
        const int lowestTerminal = std::min(test::stackingIndex(m_frameOne), test::stackingIndex(m_frameTwo));
        const int plank = test::stackingIndex(m_plankFrame);
        return index(*behind) < lowestTerminal && index(*front) > terminals && index(*front) < plank
            && index(*lifted) > plank && index(*card) > index(*lifted);
    };
    ASSERT_TRUE(test::waitUntil(placed));
    EXPECT_EQ(m_levels->level(*front), windowLevel::dock - 1);

    // A terminal raised and activated after the desk windows stays between them.
    for (xcb_window_t terminal : {m_one, m_two}) {
        ASSERT_EQ(test::runTool(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, QString::number(terminal)}), 0);
        // Without this wait the next check could pass merely because the terminal had not been
        // raised yet.
        ASSERT_TRUE(test::waitUntil([&] { return test::activeWindow() == terminal; }));
        EXPECT_TRUE(test::waitUntil(placed)) << "after raising " << terminal;
    }

    // A window mapped later goes under the front levels too.
    QWindow later;
    later.setTitle(u"nivola-later-window"_s);
    later.setGeometry(400, 400, 200, 150);
    later.show();
    // The frame, if the window manager gives one, comes only around mapping, so topLevelOf is
    // asked again on every poll.
    ASSERT_TRUE(
        test::waitUntil([&] { return test::stackingIndex(test::topLevelOf(xcb_window_t(later.winId()))) > 0; }));
    EXPECT_TRUE(test::waitUntil([&] {
        return placed() && index(*front) > test::stackingIndex(test::topLevelOf(xcb_window_t(later.winId())));
    }));
}

TEST_F(WindowLevelsDesktop, ChangingALevelMovesTheWindow)
{
    const auto panel = deskWindow(windowLevel::dock - 1);
    ASSERT_TRUE(test::waitUntil([&] { return index(*panel) > test::stackingIndex(m_frameOne); }));
    // The panel is already on screen: a new level has to restack it without another show().
    m_levels->setLevel(*panel, windowLevel::desktop + 1);
    EXPECT_TRUE(test::waitUntil([&] { return index(*panel) < test::stackingIndex(m_frameOne); }));
    // Of two at one level, the one shown last stands in front.
    const auto second = deskWindow(windowLevel::desktop + 1);
    // Exactly one higher means directly in front, with no other window between the two.
    EXPECT_TRUE(test::waitUntil([&] { return index(*second) == index(*panel) + 1; }));
    // Showing the panel again makes it the one shown last, so the two swap places.
    panel->hide();
    panel->show();
    EXPECT_TRUE(test::waitUntil([&] { return index(*panel) == index(*second) + 1; }));
}

// A file manager's desktop window, as pcmanfm or xfdesktop make one: the behind levels go just
// above it, not to the bottom.
TEST_F(WindowLevelsDesktop, BehindLevelsStandJustAboveTheDesktopWindow)
{
    xcb_connection_t* c = x11::connection();
    const xcb_window_t desktop = test::mapDesktopWindow(QRect(0, 0, 1920, 1080));
    // The behind levels are placed relative to this window, so the test goes on only once the
    // watch knows it as a desktop.
    ASSERT_TRUE(test::waitUntil([&] { return m_watch->client(desktop) && m_watch->client(desktop)->desktopType; }));
    const xcb_window_t desktopFrame = test::topLevelOf(desktop);

    const auto behind = deskWindow(windowLevel::desktop + 1);
    // Figures are widgets, kept on top by Qt's flags: the level still holds.
    QWidget figure;
    makeDeskWindow(figure);
    figure.setGeometry(300, 300, 100, 100);
    // Creates the native window; until then windowHandle() is null and there is nothing to set a
    // level on.
    figure.winId();
    m_levels->setLevel(*figure.windowHandle(), windowLevel::desktopIcon + 1);
    figure.show();
    // With the desktop frame at index n, `behind` must be at n + 1 and the figure at n + 2, both
    // under the first terminal. The result is kept and checked only after the clean-up, so a
    // failure does not leave the desktop window in the session for later tests.
    const bool placed = test::waitUntil([&] {
        const int above = test::stackingIndex(desktopFrame) + 1;
        return index(*behind) == above && index(*figure.windowHandle()) == above + 1
            && above + 1 < test::stackingIndex(m_frameOne);
    });
    xcb_destroy_window(c, desktop);
    // xcb buffers requests; without the flush the destroy might not reach the server now.
    xcb_flush(c);
    EXPECT_TRUE(placed);
}

} // namespace
} // namespace nivola::platform
