/*
 * Turns Qt's screens into the desk's y-up global rectangles through the given CoordinateSpace, and
 * tests points against frames of that kind.
 */
#include "deskkit/desk_screen.h"

#include "deskkit/layer.h"
#include "platform/coordinate_space.h"

#include <QGuiApplication>
#include <QScreen>

namespace nivola::deskkit {

DeskScreen deskScreen(const QScreen& screen, const CoordinateSpace& space)
{
    return {space.toGlobal(QRectF(screen.geometry())), space.toGlobal(QRectF(screen.availableGeometry()))};
}

std::vector<DeskScreen> deskScreens(const CoordinateSpace& space)
{
    std::vector<DeskScreen> found;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Inserting at the front puts the primary first wherever Qt lists it, and the others keep
        // Qt's order behind it; without screens the list comes back empty.
        if (screen == primary)
            found.insert(found.begin(), deskScreen(*screen, space));
        else
            found.push_back(deskScreen(*screen, space));
    }
    return found;
}

bool frameHolds(const QRectF& frame, QPointF point)
{
    // y up: the rectangle's y is the frame's bottom edge.
    return point.x() >= frame.x() && point.x() < frame.x() + frame.width() && point.y() >= frame.y()
        && point.y() < frame.y() + frame.height();
}

} // namespace nivola::deskkit
