#include "platform/x11/x11_pointer_reader.h"

#include "platform/log.h"
#include "platform/x11/connection.h"

namespace nivola::x11 {

namespace {

// A window manager nests a client in a frame, and some (reparenting with a separate decoration
// window) a few levels deep; no real one goes deeper than this.
constexpr int kMostAncestors = 8;

} // namespace

std::unique_ptr<X11PointerReader> X11PointerReader::open()
{
    int screen = 0;
    xcb_connection_t* own = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(own)) {
        qCWarning(lcPlatform) << "cannot open a connection to the X display for the pointer";
        xcb_disconnect(own);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(own));
    for (int i = 0; i < screen && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    return std::unique_ptr<X11PointerReader>(new X11PointerReader(own, screens.data->root));
}

X11PointerReader::X11PointerReader(xcb_connection_t* connection, xcb_window_t root)
    : m_connection(connection)
    , m_root(root)
{
}

X11PointerReader::~X11PointerReader()
{
    xcb_disconnect(m_connection);
}

std::optional<PointerReading> X11PointerReader::pointer()
{
    Reply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    if (!reply)
        return std::nullopt;
    return PointerReading{QPoint(reply->root_x, reply->root_y), bool(reply->mask & XCB_KEY_BUT_MASK_BUTTON_1)};
}

std::optional<QRect> X11PointerReader::windowFrame(std::uint32_t window)
{
    // The frame is the client's ancestor that is a child of the root; its geometry is then in
    // root coordinates.
    xcb_window_t top = window;
    for (int level = 0; level < kMostAncestors; ++level) {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, top), nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == m_root || tree->parent == XCB_WINDOW_NONE)
            break;
        top = tree->parent;
    }
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, top), nullptr));
    if (!geometry)
        return std::nullopt;
    const int border = 2 * geometry->border_width;
    return QRect(geometry->x, geometry->y, geometry->width + border, geometry->height + border);
}

} // namespace nivola::x11
