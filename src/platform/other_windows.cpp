/*
 * Decides by elimination, cheapest test first: the environment, then the X connection, then what
 * the window manager has put on the root window. Each failed step answers false.
 */
#include "platform/other_windows.h"

#include "platform/layer.h"
#include "platform/x11/atoms.h"
#include "platform/x11/connection.h"
#include "platform/x11/properties.h"

#include <array>

namespace nivola::platform {

using namespace Qt::StringLiterals;

namespace {

// The window named by `atom` on `window`, or none.
xcb_window_t windowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t atom)
{
    // A length of 1 asks for one 32-bit unit, which is one window id.
    const x11::Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom, XCB_ATOM_WINDOW, 0, 1), nullptr));
    return x11::readCardinal(x11::propertyValue(reply.get()), XCB_ATOM_WINDOW).value_or(XCB_WINDOW_NONE);
}

} // namespace

bool waylandSession(const QProcessEnvironment& environment)
{
    // Either sign is enough. XWayland offers an X display too, so being able to connect to one
    // would not tell the sessions apart.
    return environment.value(u"XDG_SESSION_TYPE"_s).compare(u"wayland"_s, Qt::CaseInsensitive) == 0
        || !environment.value(u"WAYLAND_DISPLAY"_s).isEmpty();
}

bool otherWindowsReadable(const QProcessEnvironment& environment)
{
    if (waylandSession(environment))
        return false;
    xcb_connection_t* connection = x11::connection();
    const xcb_window_t root = x11::rootWindow();
    if (!connection || !root)
        return false;
    constexpr std::array<const char*, 2> names{"_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST_STACKING"};
    const std::vector<xcb_atom_t> atoms = x11::internAtoms(connection, names);
    if (atoms.size() != names.size() || !atoms[0] || !atoms[1])
        return false;
    // EWMH: a running window manager names a child window that names itself back.
    const xcb_window_t check = windowProperty(connection, root, atoms[0]);
    // The second read matters because the root's property can outlive the window manager that set
    // it, and then names a window that is gone.
    if (!check || windowProperty(connection, check, atoms[0]) != check)
        return false;
    // A length of 0 fetches no ids, but the reply still carries the property's type. An empty list
    // therefore passes, while an absent property has type none and fails.
    const x11::Reply<xcb_get_property_reply_t> list(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, atoms[1], XCB_ATOM_WINDOW, 0, 0), nullptr));
    return list && list->type == XCB_ATOM_WINDOW;
}

} // namespace nivola::platform
