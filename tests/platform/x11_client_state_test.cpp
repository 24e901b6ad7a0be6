/*
 * Checks the pure step from what X reports about a client to the window the rest of the program
 * sees: its visible frame, layer, process, desktop and opacity. No display is needed; the tests
 * take the sample client from terminal(), change single fields and compare the results with us()
 * as the running program. listedWindow brings the parts together, so desktop and opacity are
 * tested through it.
 */
#include "platform/layer.h"
#include "platform/x11/client_state.h"

#include <gtest/gtest.h>

namespace nivola::platform::x11 {
namespace {

// The extents go left, right, top, bottom. Grown by them, the client at 201, 220 starts at 200,
// 200 and measures 1 + 484 + 1 = 486 by 20 + 264 + 5 = 289.
ClientState terminal()
{
    ClientState client;
    client.window = 0x80000c;
    client.frame = 0x4002af;
    client.geometry = QRect(201, 220, 484, 264);
    client.extents = {1, 1, 20, 5};
    client.pid = 4242;
    client.machine = QStringLiteral("host");
    client.wmClass = WmClass{QStringLiteral("xterm"), QStringLiteral("XTerm")};
    return client;
}

// Process 1000 on "host", with window ids that equal 0x1200000 outside the mask 0x1fffff. The
// sample terminal, 0x80000c, lies outside that range.
Ownership us()
{
    return {1000, QStringLiteral("host"), 0x1200000, 0x1fffff};
}

TEST(X11ClientState, TheFrameIsTheClientGrownByItsExtentsCutToItsFrameWindow)
{
    const ClientState client = terminal();
    const QRect frameWindow(200, 200, 486, 289);
    EXPECT_EQ(visibleFrame(client, &frameWindow), QRect(200, 200, 486, 289));
    EXPECT_EQ(visibleFrame(client, nullptr), QRect(200, 200, 486, 289));
    // Openbox's minimise animation: the frame window is a 20-pixel title bar on its way down,
    // carrying the client (unmapped, full size) inside it.
    ClientState flying = client;
    // Grown by its extents the client would be 486 by 289 at 561, 561; cutting that to the title
    // bar leaves 300 by 20.
    flying.geometry.moveTo(562, 581);
    const QRect titleBar(561, 561, 300, 20);
    EXPECT_EQ(visibleFrame(flying, &titleBar), QRect(561, 561, 300, 20));
    // A window manager that does not reparent: the client is its own frame.
    ClientState bare = client;
    bare.frame = bare.window;
    // The rectangle passed in has to be ignored here: this frame ends at y = 488 and the title bar
    // begins at 561, so cutting would leave nothing.
    EXPECT_EQ(visibleFrame(bare, &titleBar), QRect(200, 200, 486, 289));
    EXPECT_TRUE(visibleFrame(ClientState{}, nullptr).isEmpty());
}

TEST(X11ClientState, LayersFollowTypeAndState)
{
    struct Row {
        WindowType type = WindowType::normal;
        WindowStates states;
        int layer = 0;
    };
    // The mixed rows settle which rule wins: fullscreen beats above, a dock stays a dock even when
    // kept below, and modal lifts a dialog from normal to modalPanel.
    const Row rows[] = {
        {WindowType::normal, {}, windowLevel::normal},
        {WindowType::dialog, {}, windowLevel::normal},
        {WindowType::normal, {.above = true}, windowLevel::floating},
        {WindowType::utility, {}, windowLevel::floating},
        {WindowType::splash, {}, windowLevel::floating},
        {WindowType::dialog, {.modal = true}, windowLevel::modalPanel},
        {WindowType::normal, {.below = true}, windowLevel::desktopIcon},
        {WindowType::normal, {.fullscreen = true, .above = true}, windowLevel::normal},
        {WindowType::dock, {.below = true}, windowLevel::dock},
        {WindowType::notification, {}, windowLevel::status},
        {WindowType::popup, {}, windowLevel::popUpMenu},
    };
    for (const Row& row : rows)
        EXPECT_EQ(layerOf(row.type, row.states), row.layer) << int(row.type);
}

TEST(X11ClientState, OwnersAndDesktops)
{
    ClientState client = terminal();
    EXPECT_EQ(localPid(client, us()), 4242);
    client.machine = QStringLiteral("elsewhere"); // another machine's process id means nothing here
    EXPECT_FALSE(localPid(client, us()));
    client.machine.reset();
    client.pid = 0;
    EXPECT_FALSE(localPid(client, us()));
    // Does not fit a signed 32-bit process number; converted as it is, it would turn negative.
    client.pid = 0x80000000; // no process id
    EXPECT_FALSE(localPid(client, us()));

    client = terminal();
    EXPECT_FALSE(ownedByThisProcess(client, us()));
    client.pid = 1000;
    EXPECT_TRUE(ownedByThisProcess(client, us()));
    client = terminal();
    // 0x1200007 without its mask bits is 0x1200000, our base, so the window is ours although its
    // process number still says 4242.
    client.window = 0x1200007; // made on the application's connection, whatever it says
    EXPECT_TRUE(ownedByThisProcess(client, us()));

    struct Row {
        std::optional<uint32_t> desktop;
        bool sticky = false;
        std::optional<uint32_t> current;
        bool onCurrent = false;
    };
    // A window counts as away only if its desktop and the current one are both known, differ, and
    // it is neither sticky nor on all desktops. Anything unknown counts as on the current desktop.
    const Row rows[] = {
        {0, false, 0, true},
        {1, false, 0, false},
        {allDesktops, false, 0, true},
        {1, true, 0, true},
        {std::nullopt, false, 0, true},
        {1, false, std::nullopt, true},
    };
    for (const Row& row : rows) {
        client = terminal();
        client.desktop = row.desktop;
        client.states.sticky = row.sticky;
        EXPECT_EQ(listedWindow(client, QRect(), row.current, us()).onCurrentDesktop, row.onCurrent);
    }

    client = terminal();
    EXPECT_EQ(listedWindow(client, QRect(), 0, us()).opacity, 1.0);
    // Half of the full 0xFFFFFFFF, short by a tiny fraction, hence the tolerance. Without a value,
    // as above, the window is opaque.
    client.opacity = 0x7fffffff;
    EXPECT_NEAR(listedWindow(client, QRect(), 0, us()).opacity, 0.5, 1e-6);
    client.states.hidden = true;
    EXPECT_FALSE(shownOnScreen(listedWindow(client, QRect(), 0, us())));
}

} // namespace
} // namespace nivola::platform::x11
