#include "platform/desk_window.h"

#include "platform/layer.h"
#include "platform/x11/atoms.h"
#include "platform/x11/connection.h"

#include <QRegion>
#include <QSurfaceFormat>
#include <QWidget>
#include <QWindow>
#include <array>
#include <cmath>
#include <vector>
#include <xcb/shape.h>

namespace nivola::platform {

void makeDeskWindow(QWidget& widget)
{
    // Override-redirect (X11BypassWindowManagerHint): openbox and other window managers wrap a
    // managed window in a frame that keeps taking clicks even when the client's input region is
    // empty, so click-through panels must not be managed at all.
    widget.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint
        | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
    widget.setAttribute(Qt::WA_TranslucentBackground);
    widget.setAttribute(Qt::WA_ShowWithoutActivating);
    widget.setAttribute(Qt::WA_X11DoNotAcceptFocus);
}

void makeDeskWindow(QWindow& window)
{
    window.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus
        | Qt::NoDropShadowWindowHint);
    QSurfaceFormat format = window.format();
    format.setAlphaBufferSize(8);
    window.setFormat(format);
}

bool isDeskWindow(Qt::WindowFlags flags)
{
    return flags.testFlag(Qt::X11BypassWindowManagerHint);
}

namespace {

// Sets the `kind` shape of window `id` to `rectangles` (pixels), or resets it to the whole window.
// xcb is thread-safe, so any thread may.
void setShape(xcb_window_t id, xcb_shape_kind_t kind, const std::optional<std::vector<xcb_rectangle_t>>& rectangles)
{
    xcb_connection_t* c = x11::connection();
    if (!c || id == XCB_WINDOW_NONE)
        return;
    // A request of an extension the server lacks would close the whole connection.
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    if (!shape || !shape->present)
        return;
    if (!rectangles) {
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, kind, id, 0, 0, XCB_PIXMAP_NONE);
    } else {
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
            uint32_t(rectangles->size()), rectangles->data());
    }
    xcb_flush(c);
}

// `region` (points) in the pixels of `window`.
std::vector<xcb_rectangle_t> pixelsOf(const QWindow& window, const QRegion& region)
{
    const qreal ratio = window.devicePixelRatio();
    std::vector<xcb_rectangle_t> rectangles;
    rectangles.reserve(size_t(region.rectCount()));
    for (const QRect& r : region) {
        const auto x = std::lround(r.x() * ratio);
        const auto y = std::lround(r.y() * ratio);
        rectangles.push_back({int16_t(x), int16_t(y), uint16_t(std::lround((r.x() + r.width()) * ratio) - x),
            uint16_t(std::lround((r.y() + r.height()) * ratio) - y)});
    }
    return rectangles;
}

// Sets the `kind` shape of `window` to `region` (points), or resets it to the whole window.
void setShape(QWindow& window, xcb_shape_kind_t kind, const std::optional<QRegion>& region)
{
    const auto id = xcb_window_t(window.winId());
    if (!region) {
        setShape(id, kind, std::nullopt);
        return;
    }
    setShape(id, kind, pixelsOf(window, *region));
}

} // namespace

void setInputRegion(QWindow& window, const QRegion& region)
{
    setShape(window, XCB_SHAPE_SK_INPUT, region);
}

void setVisibleRegion(QWindow& window, const std::optional<QRegion>& region)
{
    setShape(window, XCB_SHAPE_SK_BOUNDING, region);
}

void setVisiblePixels(std::uint32_t window, const std::optional<QRegion>& pixels)
{
    if (!pixels) {
        setShape(window, XCB_SHAPE_SK_BOUNDING, std::nullopt);
        return;
    }
    std::vector<xcb_rectangle_t> rectangles;
    rectangles.reserve(size_t(pixels->rectCount()));
    for (const QRect& r : *pixels)
        rectangles.push_back({int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
    setShape(window, XCB_SHAPE_SK_BOUNDING, rectangles);
}

bool compositingNow()
{
    xcb_connection_t* c = x11::connection();
    if (!c)
        return true;
    // The compositor's selection is per screen (EWMH, "Compositing Managers"); the program's
    // windows are on the first, as its root window is.
    const QByteArray name = "_NET_WM_CM_S0";
    const x11::Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.constData()), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const x11::Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

void setBlurBehind(QWindow& window, const std::optional<QRegion>& region)
{
    xcb_connection_t* c = x11::connection();
    if (!c)
        return;
    static const xcb_atom_t blurRegion = [c] {
        const std::array name{"_KDE_NET_WM_BLUR_BEHIND_REGION"};
        return x11::internAtoms(c, name).front();
    }();
    const auto id = xcb_window_t(window.winId());
    if (blurRegion == XCB_ATOM_NONE || id == XCB_WINDOW_NONE)
        return;
    if (!region) {
        xcb_delete_property(c, id, blurRegion);
    } else {
        // Each rectangle as x, y, width and height; an empty list would blur the whole window.
        std::vector<uint32_t> values;
        for (const xcb_rectangle_t& r : pixelsOf(window, *region))
            values.insert(values.end(), {uint32_t(r.x), uint32_t(r.y), uint32_t(r.width), uint32_t(r.height)});
        if (values.empty()) {
            xcb_delete_property(c, id, blurRegion);
        } else {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, blurRegion, XCB_ATOM_CARDINAL, 32,
                uint32_t(values.size()), values.data());
        }
    }
    xcb_flush(c);
}

} // namespace nivola::platform
