#pragma once

#include "weather/layer.h"
#include "weather/listed.h"
#include "weather/snow_ledge.h"

#include <QRectF>
#include <optional>
#include <vector>

namespace nivola::weather {

// One screen as the ledges rule sees it.
struct LedgeScreen {
    QRectF frame; // global coordinates (points, y up)
    double menuBar = 0; // height of the bar the desktop keeps along the top; 0 without one
};

// The Dock as the ledges rule sees it.
struct DockLedge {
    QRectF frame; // global coordinates (points, y up)
    double growth = 0; // how far its icons grow under the pointer (points); 0 when they do not
};

// The ledges snow can lie on in one screen, in its panel coordinates: the tops of `windows`
// (front to back) that are ordinary windows, below the top margin and big enough, each with the
// windows in front that cross its top band (blockers) or stand over it (covers); then, when the
// ground keeps snow, the Dock as ledge 0, growing as its icons do.
std::vector<SnowLedge> snowLedges(const LedgeScreen& screen, const std::vector<Listed>& windows, bool ground,
    double seenAt, const std::optional<DockLedge>& dock);

// Some ordinary window of `windows` fills the screen `frame` (global coordinates) within a point
// on each side, up to `notch` below its top, but at least the top bar's 30 points.
bool coversScreen(const QRectF& frame, double notch, const std::vector<Listed>& windows);

} // namespace nivola::weather
