#pragma once

#include "platform/layer.h"

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <vector>

namespace nivola::platform {

// One screen as Qt and X11 see it.
struct ScreenArea {
    QRect geometry; // Qt's logical pixels (points), y down
    qreal devicePixelRatio = 1.0; // logical to native
    QRect nativeGeometry; // X11 pixels, y down
};

// Converts between the program's global screen coordinates (points, origin at the bottom
// left of the first screen, y up) and Qt's and X11's y-down coordinates.
//
// Qt logical coordinates are points; X11 coordinates are native pixels, which differ from
// points by each screen's device pixel ratio, so native conversions go through the screen
// that holds the position.
class CoordinateSpace {
public:
    // `screens` in Qt's order with the primary screen (the first screen) first.
    explicit CoordinateSpace(std::vector<ScreenArea> screens);

    // The screens of the running application, primary first.
    static CoordinateSpace current();

    // The top of the first screen in global coordinates: y' = top() - y flips a y-down
    // coordinate measured from the first screen's top into a y-up one.
    qreal top() const { return m_top; }

    QPointF toGlobal(QPointF logical) const;
    QPointF fromGlobal(QPointF global) const;
    QRectF toGlobal(const QRectF& logical) const;
    QRectF fromGlobal(const QRectF& global) const;

    QPointF fromNative(QPointF native) const;
    QPointF toNative(QPointF logical) const;
    QRectF fromNative(const QRectF& native) const;
    QRectF toNative(const QRectF& logical) const;

    const std::vector<ScreenArea>& screens() const { return m_screens; }

private:
    // The screen whose `frame` holds `point`, else the closest one.
    const ScreenArea* nearestScreen(QPointF point, QRect ScreenArea::*frame) const;

    std::vector<ScreenArea> m_screens;
    QPointF m_origin; // the first screen's top left in Qt coordinates
    qreal m_top = 0;
};

} // namespace nivola::platform
