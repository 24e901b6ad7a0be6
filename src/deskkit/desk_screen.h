#pragma once

#include "deskkit/layer.h"

#include <QPointF>
#include <QRectF>
#include <vector>

class QScreen;

namespace nivola::platform {
class CoordinateSpace;
} // namespace nivola::platform

namespace nivola::deskkit {

// One screen as the desk sees it, in global points (y up): its frame and the part windows may
// use, the frame less the bands docks and panels reserve at its edges.
struct DeskScreen {
    QRectF frame;
    QRectF visible;
    bool operator==(const DeskScreen&) const = default;
};

// `screen` as the desk sees it in `space`.
DeskScreen deskScreen(const QScreen& screen, const CoordinateSpace& space);
// Every screen of the running application, the primary (main) screen first.
std::vector<DeskScreen> deskScreens(const CoordinateSpace& space);

// Whether a frame (y up) holds `point`: its left and bottom edges belong to it, its right and
// top ones do not, so a point on the line between two screens lies on one of them only.
bool frameHolds(const QRectF& frame, QPointF point);

} // namespace nivola::deskkit
