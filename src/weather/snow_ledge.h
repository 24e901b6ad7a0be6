#pragma once

#include "weather/bounds.h"
#include "weather/layer.h"

#include <QRectF>
#include <cstdint>
#include <limits>
#include <vector>

namespace nivola::weather {

// One ledge snow can lie on, as the weather tick hands it to a screen's field: the top of
// another application's window or the Dock's ledge. Rectangles are in the screen's panel
// coordinates (points, origin at its bottom left, y up; a QRectF's y() is its minimum y).
struct SnowLedge {
    std::uint32_t id = 0; // window number; 0 for the Dock
    QRectF frame; // the ledge's window; the snow stands on its top edge
    std::vector<Bounds> blockers; // windows in front that cross the top band
    double cornerRadius = 0;
    std::vector<Bounds> covers; // windows in front of the ledge (not used by the snow field)
    float grows = 0; // how far the Dock grows under the pointer (Dock only)
    float room = std::numeric_limits<float>::max(); // how high snow may pile before it reaches something above
    double seenAt = 0; // media-clock time the window was read (0 for the Dock)
};

} // namespace nivola::weather
