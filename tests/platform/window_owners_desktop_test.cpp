/*
 * Checks on a live X session which windows get an owner and under what name. The test adds two
 * bare windows to the session's terminals and docks, waits until the window list has both, takes
 * one snapshot of the owners and compares it after removing the windows.
 */
#include "platform/layer.h"
#include "platform/window_list.h"
#include "platform/window_owners.h"
#include "platform/x11/connection.h"
#include "platform/x11/desktop_watch.h"
#include "platform/x11/x11_window_list.h"
#include "support/qt_printers.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

// Maps a plain window with neither _NET_WM_PID nor, for an empty `wmClass`, WM_CLASS, as some
// clients leave them. The caller destroys it.
xcb_window_t mapBareWindow(int x, const QByteArray& wmClass)
{
    xcb_connection_t* c = x11::connection();
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, x11::rootWindow(), int16_t(x), 600, 200, 100, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    if (!wmClass.isEmpty()) {
        // Format 8 means the length counts bytes, so the null bytes inside the class text are sent
        // along.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
            uint32_t(wmClass.size()), wmClass.constData());
    }
    xcb_map_window(c, window);
    // Sends the buffered requests now; the caller polls for the window next.
    xcb_flush(c);
    return window;
}

TEST(WindowOwnersDesktop, NameEveryApplicationWindowAndNoDesktopElement)
{
    const std::unique_ptr<x11::DesktopWatch> watch = x11::DesktopWatch::open();
    ASSERT_TRUE(watch) << "no X display";
    const x11::X11WindowList list(*watch);
    const auto terminals = test::sessionTerminals();
    ASSERT_TRUE(terminals) << "the session's xterms are missing";

    xcb_connection_t* c = x11::connection();
    // The length is given because the text holds null bytes: 12 + 1 for the instance and 11 + 1
    // for the class make 25. The windows are 200 wide, so those at x = 300 and 600 do not overlap.
    const xcb_window_t classed = mapBareWindow(300, QByteArray("nivola-owner\0NivolaOwner\0", 25));
    const xcb_window_t bare = mapBareWindow(600, {});
    const bool listed = test::waitUntil([&] {
        const WindowOwners owners = windowOwners(list);
        return owners.contains(classed) && owners.contains(bare);
    });
    // Taken while both windows still exist. They are destroyed before any assertion, so a failed
    // wait leaves nothing behind in the session.
    const WindowOwners owners = windowOwners(list);
    xcb_destroy_window(c, classed);
    xcb_destroy_window(c, bare);
    xcb_flush(c);
    ASSERT_TRUE(listed);

    EXPECT_EQ(owners.at(terminals->one), u"xterm"_s);
    EXPECT_EQ(owners.at(terminals->two), u"xterm"_s);
    // The class, the second of the two texts, gives the name and not the instance.
    EXPECT_EQ(owners.at(classed), u"NivolaOwner"_s);
    EXPECT_EQ(owners.at(bare), QString::number(bare));
    int docks = 0;
    for (const ListedWindow& window : list.windows()) {
        if (window.type == WindowType::dock) {
            ++docks;
            EXPECT_FALSE(owners.contains(window.id)) << window.instanceName.toStdString();
        }
    }
    // Makes sure the loop had docks to look at.
    EXPECT_GE(docks, 2) << "the session's plank and tint2";
}

} // namespace
} // namespace nivola::platform
