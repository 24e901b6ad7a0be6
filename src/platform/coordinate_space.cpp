/*
 * Converts points and rectangles between a y-up global space, Qt's logical space and X11's native
 * pixels. Global conversions flip y about the first screen's height and shift by its top left,
 * while native ones first pick the screen nearest to the position and scale about that screen's
 * corner. The screen list is a snapshot taken at construction, so a changed layout needs a new
 * object.
 */
#include "platform/coordinate_space.h"

#include "platform/layer.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <limits>

namespace nivola::platform {

CoordinateSpace::CoordinateSpace(std::vector<ScreenArea> screens)
    : m_screens(std::move(screens))
{
    // With no screens the origin and top stay zero: global conversions then merely negate y, and
    // native ones return positions unchanged.
    if (!m_screens.empty()) {
        const QRect first = m_screens.front().geometry;
        m_origin = first.topLeft();
        m_top = first.height();
    }
}

CoordinateSpace CoordinateSpace::current()
{
    std::vector<ScreenArea> areas;
    QScreen* primary = QGuiApplication::primaryScreen();
    auto add = [&](QScreen* screen) {
        const qreal ratio = screen->devicePixelRatio();
        const QRect geometry = screen->geometry();
        // Qt scales each screen about its top left, which stays where X11 has it.
        areas.push_back({geometry, ratio,
            QRect(geometry.topLeft(),
                QSize(std::lround(geometry.width() * ratio), std::lround(geometry.height() * ratio)))});
    };
    // The constructor takes its origin from the front of the list, so the primary screen goes in
    // first and is skipped in the loop below.
    if (primary)
        add(primary);
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            add(screen);
    }
    return CoordinateSpace(std::move(areas));
}

QPointF CoordinateSpace::toGlobal(QPointF logical) const
{
    // On a first screen 1080 high at the origin, logical (100, 200) becomes global (100, 880).
    return {logical.x() - m_origin.x(), m_top - (logical.y() - m_origin.y())};
}

QPointF CoordinateSpace::fromGlobal(QPointF global) const
{
    return {global.x() + m_origin.x(), m_top - global.y() + m_origin.y()};
}

QRectF CoordinateSpace::toGlobal(const QRectF& logical) const
{
    // The rectangle's y-down bottom edge becomes its y-up origin.
    const QPointF bottomLeft = toGlobal(QPointF(logical.left(), logical.bottom()));
    return {bottomLeft, logical.size()};
}

QRectF CoordinateSpace::fromGlobal(const QRectF& global) const
{
    // In a y-up rectangle `bottom()`, which is y plus height, is the upper edge, and that becomes
    // the logical top. With the 1080 screen, y 830 and height 50 give 880, hence top 200.
    const QPointF topLeft = fromGlobal(QPointF(global.left(), global.bottom()));
    return {topLeft, global.size()};
}

const ScreenArea* CoordinateSpace::nearestScreen(QPointF point, QRect ScreenArea::*frame) const
{
    const ScreenArea* nearest = nullptr;
    qreal nearestDistance = std::numeric_limits<qreal>::max();
    for (const ScreenArea& area : m_screens) {
        // QRectF's right edge is left plus width, where QRect's is one less, so no gap opens
        // between adjoining screens.
        const QRectF r(area.*frame);
        const qreal dx = std::max({r.left() - point.x(), 0.0, point.x() - r.right()});
        const qreal dy = std::max({r.top() - point.y(), 0.0, point.y() - r.bottom()});
        const qreal distance = dx * dx + dy * dy;
        // A point inside a screen has distance 0. The strict comparison lets the earlier screen
        // win a tie, as on a shared edge. Squared distances suffice for comparing.
        if (distance < nearestDistance) {
            nearest = &area;
            nearestDistance = distance;
        }
    }
    return nearest;
}

QPointF CoordinateSpace::fromNative(QPointF native) const
{
    const ScreenArea* area = nearestScreen(native, &ScreenArea::nativeGeometry);
    if (!area)
        return native;
    // For a screen at (1920, 0) with ratio 2, native (2120, 100) lies 200 by 100 pixels in, which
    // gives logical (2020, 50).
    return QPointF(area->geometry.topLeft())
        + (native - QPointF(area->nativeGeometry.topLeft())) / area->devicePixelRatio;
}

QPointF CoordinateSpace::toNative(QPointF logical) const
{
    const ScreenArea* area = nearestScreen(logical, &ScreenArea::geometry);
    if (!area)
        return logical;
    return QPointF(area->nativeGeometry.topLeft())
        + (logical - QPointF(area->geometry.topLeft())) * area->devicePixelRatio;
}

QRectF CoordinateSpace::fromNative(const QRectF& native) const
{
    // The top left corner decides the ratio for the whole rectangle, even where it reaches onto a
    // screen with another one.
    const ScreenArea* area = nearestScreen(native.topLeft(), &ScreenArea::nativeGeometry);
    const qreal ratio = area ? area->devicePixelRatio : 1.0;
    return {fromNative(native.topLeft()), native.size() / ratio};
}

QRectF CoordinateSpace::toNative(const QRectF& logical) const
{
    const ScreenArea* area = nearestScreen(logical.topLeft(), &ScreenArea::geometry);
    const qreal ratio = area ? area->devicePixelRatio : 1.0;
    return {toNative(logical.topLeft()), logical.size() * ratio};
}

} // namespace nivola::platform
