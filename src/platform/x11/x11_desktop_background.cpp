#include "platform/x11/x11_desktop_background.h"

#include "platform/layer.h"
#include "platform/log.h"
#include "platform/x11/connection.h"
#include "platform/x11/desktop_watch.h"
#include "platform/x11/pixel_layout.h"
#include "platform/x11/properties.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cstring>

namespace nivola::platform::x11 {

namespace {

// The largest desktop picture read, in pixels: three 4K screens side by side fit.
constexpr qint64 largestPicture = 32LL * 1024 * 1024;
constexpr uint32_t opaque = 0xff000000;

// The pixmap the root's background is drawn from, as the wallpaper setter named it.
std::optional<xcb_pixmap_t> namedPixmap(xcb_connection_t* c, xcb_window_t root, const Atoms& atoms)
{
    // Both names are asked at once; the newer one counts first.
    const std::array names{atoms.xrootpmapId, atoms.esetrootPmapId};
    std::array<xcb_get_property_cookie_t, names.size()> cookies{};
    for (size_t i = 0; i < names.size(); ++i)
        cookies[i] = xcb_get_property(c, 0, root, names[i], XCB_ATOM_PIXMAP, 0, 1);
    std::optional<xcb_pixmap_t> named;
    for (const xcb_get_property_cookie_t cookie : cookies) {
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
        if (!named)
            named = readCardinal(propertyValue(reply.get()), XCB_ATOM_PIXMAP);
    }
    if (named == XCB_PIXMAP_NONE)
        return std::nullopt;
    return named;
}

// `picture` repeated over `size`, as the server tiles a background smaller than its window.
QImage tiled(const QImage& picture, QSize size)
{
    if (picture.size() == size)
        return picture;
    QImage whole(size, QImage::Format_RGB32);
    QPainter painter(&whole);
    painter.fillRect(whole.rect(), QBrush(picture));
    return whole;
}

} // namespace

X11DesktopBackground::X11DesktopBackground(DesktopWatch& watch, QObject* parent)
    : DesktopBackground(parent)
    , m_watch(watch)
    , m_rootArea(watch.rootArea())
{
    connect(&m_watch, &DesktopWatch::backgroundChanged, this, [this] {
        m_picture.reset();
        Q_EMIT changed();
    });
    connect(&m_watch, &DesktopWatch::clientsChanged, this, &X11DesktopBackground::readDesktopWindows);
    readDesktopWindows();
}

QImage X11DesktopBackground::picture()
{
    if (!m_picture) {
        m_picture = readPicture();
        // Events that came while the replies were awaited wait in the queue.
        m_watch.flush();
    }
    return *m_picture;
}

bool X11DesktopBackground::covered(const QRect& area) const
{
    return std::any_of(
        m_desktopWindows.begin(), m_desktopWindows.end(), [&](const QRect& window) { return window.intersects(area); });
}

void X11DesktopBackground::readDesktopWindows()
{
    std::vector<QRect> windows;
    for (xcb_window_t window : m_watch.stacking()) {
        const ClientState* client = m_watch.client(window);
        if (client && client->desktopType && !client->states.hidden)
            windows.push_back(m_watch.frameOf(*client));
    }
    const bool resized = m_watch.rootArea() != m_rootArea;
    if (windows == m_desktopWindows && !resized)
        return;
    m_desktopWindows = std::move(windows);
    if (resized) {
        m_rootArea = m_watch.rootArea();
        m_picture.reset();
    }
    Q_EMIT changed();
}

QImage X11DesktopBackground::readPicture() const
{
    xcb_connection_t* c = m_watch.connection();
    const std::optional<xcb_pixmap_t> pixmap = namedPixmap(c, m_watch.root(), m_watch.atoms());
    if (!pixmap)
        return {};
    // The pixmap may be gone already (a setter that freed it): then there is no reply.
    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, *pixmap), nullptr));
    const xcb_screen_t* screen = screenOf(xcb_get_setup(c), m_watch.root());
    if (!geometry || !screen)
        return {};
    if (!hostTrueColour(xcb_get_setup(c), *screen, geometry->depth)) {
        qCWarning(lcPlatform) << "the desktop picture's pixels are laid out in a way that is not read (depth"
                              << geometry->depth << ")";
        return {};
    }
    if (qint64(m_rootArea.width()) * m_rootArea.height() > largestPicture) {
        qCWarning(lcPlatform) << "the desktop is too large to read its picture:" << m_rootArea.size();
        return {};
    }
    // Only what the desktop can show of it.
    const int width = std::min<int>(geometry->width, m_rootArea.width());
    const int height = std::min<int>(geometry->height, m_rootArea.height());
    if (width <= 0 || height <= 0)
        return {};
    const Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, *pixmap, 0, 0, uint16_t(width), uint16_t(height), ~0U), nullptr));
    const qsizetype line = qsizetype(width) * 4;
    if (!image || xcb_get_image_data_length(image.get()) < line * height)
        return {};
    QImage picture(width, height, QImage::Format_RGB32);
    const uint8_t* data = xcb_get_image_data(image.get());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(picture.scanLine(y)); // NOLINT: QImage rows are 32-bit aligned
        std::memcpy(row, data + line * y, size_t(line));
        // A depth-24 pixel's top byte is padding; the image wants it opaque.
        for (int x = 0; x < width; ++x)
            row[x] |= opaque;
    }
    return tiled(picture, m_rootArea.size());
}

} // namespace nivola::platform::x11
