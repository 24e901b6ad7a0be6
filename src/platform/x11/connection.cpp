/*
 * Reaches the application's X connection through Qt, which keeps owning it, and opens separate
 * connections that belong to the caller.
 */
#include "platform/x11/connection.h"

#include "platform/layer.h"
#include "platform/log.h"

#include <QGuiApplication>

namespace nivola::platform::x11 {

xcb_connection_t* connection()
{
    auto* app = qGuiApp;
    if (!app)
        return nullptr;
    // The native interface is null when Qt runs on another platform plugin, so callers must expect
    // a null connection.
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow()
{
    xcb_connection_t* c = connection();
    if (!c)
        return 0;
    const xcb_setup_t* setup = xcb_get_setup(c);
    return xcb_setup_roots_iterator(setup).data->root;
}

std::optional<PrivateConnection> openPrivateConnection(const char* purpose)
{
    int screen = 0;
    // xcb hands out a connection object even when connecting fails; it is freed all the same.
    OwnConnection own(xcb_connect(nullptr, &screen));
    if (xcb_connection_has_error(own.get())) {
        qCWarning(lcPlatform, "cannot open a connection to the X display for %s", purpose);
        return std::nullopt;
    }
    // xcb_connect() has put the default screen's number in `screen`; the iterator can only step
    // forward, one screen at a time.
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(own.get()));
    for (int i = 0; i < screen && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    return PrivateConnection{std::move(own), screen, root};
}

} // namespace nivola::platform::x11
