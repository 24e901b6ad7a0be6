#pragma once

#include "platform/layer.h"
#include "platform/window_list.h"
#include "platform/x11/properties.h"

#include <QRect>
#include <QString>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace nivola::platform::x11 {

// Everything read about one managed client window, as the last events left it.
struct ClientState {
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_window_t frame = XCB_WINDOW_NONE; // its ancestor among the root's children; none until known
    QRect geometry; // the client's own area in root pixels; empty until read
    std::optional<WmClass> wmClass;
    std::optional<uint32_t> pid; // _NET_WM_PID as written
    std::optional<QString> machine; // WM_CLIENT_MACHINE
    WindowType type = WindowType::normal;
    bool desktopType = false; // _NET_WM_WINDOW_TYPE_DESKTOP: the desktop itself, never listed
    WindowStates states; // from _NET_WM_STATE; `hidden` also holds for WM_STATE Iconic
    std::optional<uint32_t> desktop; // _NET_WM_DESKTOP
    std::optional<uint32_t> opacity; // _NET_WM_WINDOW_OPACITY, 0xFFFFFFFF opaque
    FrameExtents extents;
    std::optional<Strut> strut;
    std::optional<std::vector<QRect>> inputRegion; // window-relative; read for docks only
};

// _NET_WM_DESKTOP's value for a window on every desktop (EWMH 1.5, _NET_WM_DESKTOP).
constexpr uint32_t allDesktops = 0xFFFFFFFF;

// How to tell this process's windows and processes.
struct Ownership {
    int32_t pid = 0; // this process
    QString host; // this machine's name, as WM_CLIENT_MACHINE gives it
    uint32_t idBase = 0; // the resource ids of the application's X connection
    uint32_t idMask = 0;
};

// What the window covers with its frame: its area grown by _NET_FRAME_EXTENTS, cut to its frame
// window. Openbox shrinks the frame window to the title bar while a window is shaded and while
// its minimise and restore animations run (about 0.18 s, the client area unchanged), so the cut
// gives what one really sees: a 20-pixel title bar flying to or from the bottom.
QRect visibleFrame(const ClientState& client, const QRect* frameWindow);

// The level the window manager keeps a window at (see `ListedWindow::layer`).
int layerOf(WindowType type, const WindowStates& states);

// The owning process when it runs here: _NET_WM_PID counts only with a WM_CLIENT_MACHINE of this
// machine, or none (EWMH 1.5, _NET_WM_PID).
std::optional<int32_t> localPid(const ClientState& client, const Ownership& ownership);

// One of this process's windows: made on the application's X connection, or owned by this process.
bool ownedByThisProcess(const ClientState& client, const Ownership& ownership);

// The window list's entry for a client, with `frame` from `visibleFrame`.
ListedWindow listedWindow(
    const ClientState& client, const QRect& frame, std::optional<uint32_t> currentDesktop, const Ownership& ownership);

} // namespace nivola::platform::x11
