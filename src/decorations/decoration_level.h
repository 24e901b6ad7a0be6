#pragma once

#include "decorations/decoration_screen.h"
#include "decorations/layer.h"
#include "deskkit/desk_figure_panel.h"

#include <QRectF>
#include <vector>

namespace nivola::decorations {

// Where a decoration's panel stands: just above the desktop, behind every application window,
// except where its drawing overlaps a dock's band, where it rises just above the dock.
namespace decorationLevel {

// The bands docks and panels reserve at the bottom, left and right edges of each screen (never
// the top), screen by screen in order; global points, y up.
std::vector<QRectF> dockAreas(const DecorationScreens& screens);

// The place of a panel with `frame` (global points, y up): over the dock when its frame, less
// the canvas's margin (at most a quarter of each side), overlaps one of `dockAreas`, else on the
// desktop.
FigurePlace placeFor(const QRectF& frame, const std::vector<QRectF>& dockAreas);

} // namespace decorationLevel

} // namespace nivola::decorations
