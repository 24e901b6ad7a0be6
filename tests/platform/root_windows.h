#pragma once

#include "platform/x11/connection.h"

#include <QRect>
#include <algorithm>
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

} // namespace nivola::test
