#pragma once

#include "platform/layer.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

namespace nivola::platform::x11 {

// The application's X connection, or null when the program does not run on X11 (offscreen
// tests, Wayland).
xcb_connection_t* connection();
// The root window of the default screen, or 0 without X11.
xcb_window_t rootWindow();

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
// Every reply xcb hands out is freed with free().
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
// A connection of the program's own to the X server, closed when dropped.
using OwnConnection = std::unique_ptr<xcb_connection_t, Disconnect>;

struct PrivateConnection {
    OwnConnection connection;
    int screen = 0; // the display's default screen
    xcb_window_t root = XCB_WINDOW_NONE; // of that screen
};

// Opens a connection of its own to the X display that DISPLAY names, for readings that must not
// wait on the application's connection (render threads, a watch with its own event masks) or
// that come before the application exists. Nothing when the display cannot be reached; the log
// then says so, naming `purpose` ("the pointer").
std::optional<PrivateConnection> openPrivateConnection(const char* purpose);

} // namespace nivola::platform::x11
