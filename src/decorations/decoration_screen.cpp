#include "decorations/decoration_screen.h"

#include "platform/coordinate_space.h"
#include "platform/display.h"

#include <QScreen>

namespace nivola {

bool frameHolds(const QRectF& frame, QPointF point)
{
    // y up: the rectangle's y is the frame's bottom edge.
    return point.x() >= frame.x() && point.x() < frame.x() + frame.width() && point.y() >= frame.y()
        && point.y() < frame.y() + frame.height();
}

DecorationScreens currentDecorationScreens()
{
    const CoordinateSpace space = CoordinateSpace::current();
    DecorationScreens screens;
    for (const Display& display : displays()) {
        screens.push_back({space.toGlobal(QRectF(display.screen->geometry())),
            space.toGlobal(QRectF(display.screen->availableGeometry())), display.uuid,
            display.screen->devicePixelRatio()});
    }
    return screens;
}

} // namespace nivola
