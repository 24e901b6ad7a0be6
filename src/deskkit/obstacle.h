#pragma once

#include "deskkit/layer.h"

#include <QRectF>

namespace nivola::deskkit {

// An area a visitor on the desktop occupies, which the others keep clear of. Global points, y up.
struct Obstacle {
    QRectF screen; // the frame of its screen
    double minX = 0;
    double maxX = 0;
    double bottom = 0;
    double top = 0;
    bool operator==(const Obstacle&) const = default;
};

} // namespace nivola::deskkit
