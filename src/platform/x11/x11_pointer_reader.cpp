#include "platform/x11/x11_pointer_reader.h"

#include "platform/layer.h"
#include "platform/x11/connection.h"

namespace nivola::platform::x11 {

namespace {

// A window manager nests a client in a frame, and some (reparenting with a separate decoration
// window) a few levels deep; no real one goes deeper than this.
constexpr int mostAncestors = 8;

} // namespace

std::unique_ptr<X11PointerReader> X11PointerReader::open()
{
    std::optional<PrivateConnection> own = openPrivateConnection("the pointer");
    if (!own)
        return nullptr;
    return std::unique_ptr<X11PointerReader>(new X11PointerReader(std::move(own->connection), own->root));
}

X11PointerReader::X11PointerReader(OwnConnection connection, xcb_window_t root)
    : m_connection(std::move(connection))
    , m_root(root)
{
}

std::optional<PointerReading> X11PointerReader::pointer()
{
    Reply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(m_connection.get(), xcb_query_pointer(m_connection.get(), m_root), nullptr));
    if (!reply)
        return std::nullopt;
    return PointerReading{QPoint(reply->root_x, reply->root_y), bool(reply->mask & XCB_KEY_BUT_MASK_BUTTON_1)};
}

std::optional<QRect> X11PointerReader::windowFrame(std::uint32_t window)
{
    // The frame is the client's ancestor that is a child of the root; its geometry is then in
    // root coordinates.
    xcb_window_t top = window;
    for (int level = 0; level < mostAncestors; ++level) {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection.get(), xcb_query_tree(m_connection.get(), top), nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == m_root || tree->parent == XCB_WINDOW_NONE)
            break;
        top = tree->parent;
    }
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_connection.get(), xcb_get_geometry(m_connection.get(), top), nullptr));
    if (!geometry)
        return std::nullopt;
    const int border = 2 * geometry->border_width;
    return QRect(geometry->x, geometry->y, geometry->width + border, geometry->height + border);
}

} // namespace nivola::platform::x11
