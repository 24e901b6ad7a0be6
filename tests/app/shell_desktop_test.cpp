/*
 * Checks on a real X11 session how the program's windows stand with the window manager, the tray
 * host and the compositor. The helpers at the top ask the X server directly, so the tests see what
 * the desktop was told and not just what Qt believes. ShellDesktopTest stores the welcome and the
 * news as seen, so that neither gets in the way, and launches the program with a plain window in
 * place of the main view. Since the window manager answers in its own time, most checks wait for a
 * condition.
 */
#include "app/layer.h"
#include "delegate_fixtures.h"
#include "desktop_fixtures.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include "app/app_state.h"
#include "app/desk_christmas_news.h"
#include "app/menu_bar_pointer.h"
#include "app/nivola_app.h"
#include "app/pointer_view.h"
#include "app/status_item.h"
#include "kit/dark_glass.h"
#include "kit/window_visibility.h"
#include "platform/clock.h"
#include "platform/compositor.h"
#include "platform/desktop.h"
#include "platform/x11/connection.h"

#include <QLineF>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace nivola::app {
namespace {

using namespace Qt::StringLiterals;

// The window manager's states of a client window.
std::vector<xcb_atom_t> wmStates(xcb_window_t window)
{
    xcb_connection_t* c = x11::connection();
    // The length of 64 counts units of 32 bits, so up to 64 states are read. The reply is owned by
    // the wrapper, which frees it on each way out.
    x11::Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64), nullptr));
    // No reply, or a property that is not set, whose format is 0, counts as no states.
    if (!reply || reply->format != 32)
        return {};
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length comes in bytes and an atom takes four: 12 bytes make three states.
    return {atoms, atoms + xcb_get_property_value_length(reply.get()) / 4};
}

bool inState(xcb_window_t window, const char* state)
{
    const auto states = wmStates(window);
    return std::find(states.begin(), states.end(), atom(state)) != states.end();
}

bool mapped(xcb_window_t window)
{
    xcb_connection_t* c = x11::connection();
    x11::Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    // VIEWABLE asks for more than being mapped: the windows above it must be mapped too. A window
    // the server no longer knows gives no reply and counts as not mapped.
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

class ShellDesktopTest : public test::DelegateTest {
protected:
    void SetUp() override
    {
        DelegateTest::SetUp();
        stored().setBoolean("seenWelcome", true);
        stored().setBoolean(seenNewsKey(), true); // this version's news answered: no news snowman
        launch();
    }

    NivolaApp& start(QStringList arguments)
    {
        m_app = std::make_unique<NivolaApp>(services(std::move(arguments), m_clock));
        // Set before launch(), which may already open the window. The fixed size gives the window
        // manager a small, ordinary window to handle.
        m_app->mainWindow().mainWindowFactory = [] {
            auto* window = new QWidget;
            window->resize(480, 320);
            return window;
        };
        m_app->launch();
        return *m_app;
    }

    std::unique_ptr<NivolaApp> m_app;
};

TEST_F(ShellDesktopTest, ASecondLaunchBringsTheMainWindowForwardWithATaskbarEntry)
{
    NivolaApp& app = start({u"nivola"_s, u"--quiet"_s});
    EXPECT_EQ(app.mainWindow().window(), nullptr) << "a quiet start maps no main window";

    // Another application is in front.
    const auto xterm = test::clientNamed(u"nivola-xterm-one"_s);
    ASSERT_TRUE(xterm);
    // Puts the other window in front first. Otherwise the program's window could become active
    // without having been brought forward.
    test::runTool(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, QString::number(*xterm)});
    ASSERT_TRUE(test::waitUntil([&] { return test::activeWindow() == *xterm; }));

    app.relaunched({u"nivola"_s});
    QWidget* window = app.mainWindow().window();
    ASSERT_NE(window, nullptr);
    const auto id = xcb_window_t(window->winId());
    // Compared by window id, so another window with the same title would not pass.
    EXPECT_TRUE(test::waitUntil([&] { return test::activeWindow() == id; }, 10000))
        << "the main window must be the active window";
    EXPECT_EQ(test::clientNamed(u"Nivola"_s), id);
    EXPECT_FALSE(inState(id, "_NET_WM_STATE_SKIP_TASKBAR"));

    // Every other window of the program stays out of the taskbar and the pager.
    QWidget other;
    other.setWindowTitle(u"nivola-other-window"_s);
    other.resize(200, 100);
    other.show();
    const auto otherId = xcb_window_t(other.winId());
    // The window manager has to list the window before its states are read, since the two checks
    // below do not wait.
    ASSERT_TRUE(test::waitUntil([&] { return test::clientNamed(u"nivola-other-window"_s).has_value(); }));
    EXPECT_TRUE(inState(otherId, "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_TRUE(inState(otherId, "_NET_WM_STATE_SKIP_PAGER"));

    // Closed, the main window leaves the taskbar with itself.
    window->close();
    EXPECT_TRUE(test::waitUntil([&] { return !test::clientNamed(u"Nivola"_s); }));
}

TEST_F(ShellDesktopTest, TheQuietArgumentOfALaterLaunchKeepsTheMainWindowClosed)
{
    NivolaApp& app = start({u"nivola"_s, u"--quiet"_s});
    app.relaunched({u"nivola"_s, u"--quiet"_s});
    // Nothing is expected to happen, so there is no condition to wait for. The pause gives a
    // window that opened by mistake the time to appear.
    QTest::qWait(300);
    EXPECT_EQ(app.mainWindow().window(), nullptr);
    EXPECT_FALSE(test::clientNamed(u"Nivola"_s));
}

TEST_F(ShellDesktopTest, ThePointerPointsAtTheTrayIcon)
{
    start({u"nivola"_s, u"--quiet"_s});
    // The position comes from the tray host some time after the launch, and the pointer has
    // nothing to point at before.
    ASSERT_TRUE(test::waitUntil([] { return statusItemFrame().has_value(); }, 20000))
        << "the tray host tells where the icon is";
    const QRect icon = *statusItemFrame();
    ASSERT_TRUE(pointAtMenuBarIcon());
    PointerView* pointer = MenuBarPointer::shared().shown();
    ASSERT_NE(pointer, nullptr);
    EXPECT_LE(pointer->geometry().top(), icon.top());
    // On a screen 1920 pixels wide the last column is 1919, and right() of a QRect is the last
    // column inside it.
    EXPECT_LE(pointer->geometry().right(), 1919) << "kept on the screen";
    // Round the icon, moved off its centre only as far as keeps the ring whole on the screen: an
    // icon in the screen's very corner moves it most.
    const QPointF ring = QPointF(pointer->geometry().topLeft()) + pointer->ring();
    // Measured from the middle of the ring to the middle of the icon; half the pointer's side is
    // the most the ring may be moved away.
    EXPECT_LE(QLineF(ring, QRectF(icon).center()).length(), pointer->side() / 2);
    EXPECT_TRUE(test::waitUntil([&] { return mapped(xcb_window_t(pointer->winId())); }));
}

TEST(WindowKitDesktop, VisibilityFollowsMinimisingAndGlassIsOpaqueUnderACompositorThatBlursNothing)
{
    const auto desktop = Desktop::open(Clock::system());
    ASSERT_TRUE(desktop->compositor().active()) << "the session runs picom";
    QWidget window;
    window.setWindowTitle(u"nivola-visibility"_s);
    window.resize(300, 200);
    auto* glass = new DarkGlass(desktop->compositor(), &window);
    glass->resize(window.size());
    auto* visibility = new WindowVisibility(*glass);
    window.show();
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    // The opaque fill below is meant for a compositor that does not blur, so the test stops here
    // if this one does.
    ASSERT_FALSE(desktop->compositor().blursBehind()) << "picom says nothing of blurring";
    // 255 is fully opaque: with no blur behind it, a see-through fill would leave the windows
    // below sharp under the text.
    EXPECT_EQ(glass->fill().alpha(), 255);
    ASSERT_TRUE(test::waitUntil([&] { return visibility->visible(); }, 10000));

    window.showMinimized();
    EXPECT_TRUE(test::waitUntil([&] { return !visibility->visible(); }, 10000)) << "minimised";
    // Restored once the window manager has iconified it, as a user would from the taskbar.
    ASSERT_TRUE(test::waitUntil([&] { return !mapped(xcb_window_t(window.winId())); }, 10000));
    window.showNormal();
    // The same object reports all the changes, so it has to follow the window back as well as
    // away.
    EXPECT_TRUE(test::waitUntil([&] { return visibility->visible(); }, 10000)) << "back";
    window.close();
    EXPECT_TRUE(test::waitUntil([&] { return !visibility->visible(); }, 10000)) << "closed";
}

} // namespace
} // namespace nivola::app
