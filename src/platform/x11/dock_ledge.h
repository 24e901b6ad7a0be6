#pragma once

#include "platform/dock_watch.h"
#include "platform/layer.h"
#include "platform/x11/properties.h"

#include <QRect>
#include <optional>
#include <vector>

namespace nivola::platform::x11 {

// Where a dock's ledge is, from what the dock window tells.
struct DockLedgeReading {
    QRect ledge;
    DockEdge edge = DockEdge::bottom;
    bool autohide = false;
    bool operator==(const DockLedgeReading&) const = default;
};

// A dock's window is often far larger than the dock one sees (plank's spans the screen's width
// and is 140 pixels high, room for its zoom, around a ledge of 64x60 pixels with one item), so the
// ledge is where the dock takes the pointer (its input region, `inputRegion` relative to
// `window`; nothing known reads as the whole window), cut to the band its strut reserves at its
// edge. The edge is the strut's; without a strut, the side of its screen the window lies at. A
// dock that reserves no band (plank's autohide drops its strut and keeps a 1-pixel strip of
// input) or is hidden gets out of the way: autohide. `desktop` is the root window's area, from
// whose edges struts count (EWMH 1.5, _NET_WM_STRUT_PARTIAL); `screen` the screen holding the dock.
DockLedgeReading readDockLedge(const QRect& window, const std::optional<std::vector<QRect>>& inputRegion,
    const std::optional<Strut>& strut, const QRect& desktop, const QRect& screen, bool hidden);

} // namespace nivola::platform::x11
