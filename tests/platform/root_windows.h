#pragma once

#include "platform/x11/connection.h"
#include "support/layer.h"

#include <QRect>
#include <algorithm>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace nivola::test {

// The root window's children bottom to top, read straight from the server.
inline std::vector<xcb_window_t> rootChildren()
{
    xcb_connection_t* c = x11::connection();
    x11::Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, x11::rootWindow()), nullptr));
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
}

// The ancestor of `window` among the root's children: a managed window's frame.
inline xcb_window_t topLevelOf(xcb_window_t window)
{
    xcb_connection_t* c = x11::connection();
    for (;;) {
        x11::Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree || tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
}

// The place of a root child from the bottom; -1 when it is none.
inline int stackingIndex(xcb_window_t window)
{
    const auto children = rootChildren();
    const auto it = std::find(children.begin(), children.end(), window);
    return it == children.end() ? -1 : int(it - children.begin());
}

// A root child's area with its border, in root pixels.
inline QRect outerGeometry(xcb_window_t window)
{
    xcb_connection_t* c = x11::connection();
    x11::Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    return g ? QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width) : QRect();
}

// Maps a window of type _NET_WM_WINDOW_TYPE_DESKTOP over `area` (root pixels), as file managers
// (pcmanfm, xfdesktop) make one to draw the desktop's picture and icons. The caller destroys it.
inline xcb_window_t mapDesktopWindow(const QRect& area)
{
    xcb_connection_t* c = x11::connection();
    const auto atom = [c](const char* name) {
        x11::Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    const xcb_window_t desktop = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, desktop, x11::rootWindow(), int16_t(area.x()), int16_t(area.y()),
        uint16_t(area.width()), uint16_t(area.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0,
        nullptr);
    const xcb_atom_t type = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, desktop, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &type);
    xcb_map_window(c, desktop);
    xcb_flush(c);
    return desktop;
}

} // namespace nivola::test
