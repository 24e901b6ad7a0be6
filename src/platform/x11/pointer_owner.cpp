#include "platform/x11/pointer_owner.h"

#include "platform/desk_window.h"
#include "platform/layer.h"
#include "platform/x11/connection.h"

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>

namespace nivola::platform::x11 {

bool pointerOutsideDeskWindows()
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    const Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, rootWindow()), nullptr));
    if (!pointer)
        return false;
    // Our panels bypass the window manager, so the root's child under the pointer is the panel
    // itself; click-through parts have no input region and are not found there.
    const QWindowList own = QGuiApplication::topLevelWindows();
    return std::none_of(own.begin(), own.end(), [child = pointer->child](const QWindow* window) {
        return window->handle() && isDeskWindow(window->flags()) && xcb_window_t(window->winId()) == child;
    });
}

} // namespace nivola::platform::x11
