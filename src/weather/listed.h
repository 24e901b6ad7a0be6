#pragma once

#include "weather/layer.h"

#include <QRectF>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace nivola::platform {
class CoordinateSpace;
struct ListedWindow;
} // namespace nivola::platform

namespace nivola::weather {

// One other application's window as the weather tick sees it.
struct Listed {
    std::uint32_t id = 0; // the window
    std::optional<std::int32_t> pid; // its process, when it says
    QRectF frame; // what snow can lie on: global coordinates (points, y up)
    QRectF bounds; // the same in Qt's logical coordinates (points, y down), as the pointer is read
    int layer = 0; // its level (`windowLevel`): 0 for ordinary windows
    double alpha = 1; // its opacity
    bool operator==(const Listed&) const = default;
};

// The windows that can carry snow or hide it, front to back, from the desktop's window list
// (root pixels): those shown on the current desktop, below the docks and more than faintly
// opaque; of this program's own windows only those in `ownTitled` (its windows with a title bar)
// at the ordinary or the modal level; a floating window over nearly a whole screen (a full-screen
// overlay of some tool) is left out.
std::vector<Listed> listWindows(
    const std::vector<ListedWindow>& windows, const CoordinateSpace& space, const std::set<std::uint32_t>& ownTitled);

} // namespace nivola::weather
