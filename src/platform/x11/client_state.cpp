/*
 * Turns the raw readings of one X client into a window list entry without asking the server
 * anything. listedWindow() draws on localPid(), layerOf() and ownedByThisProcess(); the frame it
 * takes is worked out beforehand.
 */
#include "platform/x11/client_state.h"

#include "platform/layer.h"

#include <limits>

namespace nivola::platform::x11 {

// A 300x200 client at (10, 50) with a top extent of 20 grows to 300x220 at (10, 30); a shaded
// frame window of 300x20 there cuts it to the title bar.
QRect visibleFrame(const ClientState& client, const QRect* frameWindow)
{
    if (client.geometry.isEmpty())
        return {};
    const FrameExtents& e = client.extents;
    const QRect grown = client.geometry.adjusted(-e.left, -e.top, e.right, e.bottom);
    // A client that is its own frame has its extents outside its window, so the cut would remove
    // them.
    if (!frameWindow || client.frame == client.window || client.frame == XCB_WINDOW_NONE)
        return grown;
    return grown.intersected(*frameWindow);
}

int layerOf(WindowType type, const WindowStates& states)
{
    // The type comes first: a dock stays at dock level even with the below state.
    switch (type) {
    case WindowType::dock:
        return windowLevel::dock;
    case WindowType::notification:
        return windowLevel::status;
    case WindowType::popup:
        return windowLevel::popUpMenu;
    default:
        break;
    }
    if (states.fullscreen)
        return windowLevel::normal;
    if (states.below)
        return windowLevel::desktopIcon;
    if (states.modal)
        return windowLevel::modalPanel;
    if (states.above || type == WindowType::utility || type == WindowType::toolbar || type == WindowType::menu
        || type == WindowType::splash)
        return windowLevel::floating;
    return windowLevel::normal;
}

std::optional<int32_t> localPid(const ClientState& client, const Ownership& ownership)
{
    // A pid above 2147483647 would turn negative as int32_t.
    if (!client.pid || *client.pid == 0 || *client.pid > uint32_t(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    if (client.machine && client.machine->compare(ownership.host, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return int32_t(*client.pid);
}

bool ownedByThisProcess(const ClientState& client, const Ownership& ownership)
{
    // Ids made on one connection differ only in the mask bits: with base 0x400000 and mask
    // 0x1FFFFF, window 0x400007 matches.
    if (ownership.idMask != 0 && (client.window & ~ownership.idMask) == ownership.idBase)
        return true;
    // An empty optional never equals a plain pid, so an unknown process counts as foreign.
    return localPid(client, ownership) == ownership.pid;
}

ListedWindow listedWindow(
    const ClientState& client, const QRect& frame, std::optional<uint32_t> currentDesktop, const Ownership& ownership)
{
    ListedWindow window;
    window.id = client.window;
    window.pid = localPid(client, ownership);
    if (client.wmClass) {
        window.instanceName = client.wmClass->instanceName;
        window.className = client.wmClass->className;
    }
    window.frame = frame;
    window.type = client.type;
    window.states = client.states;
    window.onCurrentDesktop = client.states.sticky || !client.desktop || !currentDesktop
        || *client.desktop == allDesktops || *client.desktop == *currentDesktop;
    if (client.opacity)
        window.opacity = double(*client.opacity) / double(0xFFFFFFFFu);
    window.layer = layerOf(client.type, client.states);
    window.ownProcess = ownedByThisProcess(client, ownership);
    return window;
}

} // namespace nivola::platform::x11
