#pragma once

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace nivola::x11 {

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

} // namespace nivola::x11
