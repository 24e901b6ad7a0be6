#pragma once

#include "weather/layer.h"

#include <QRect>
#include <QRegion>
#include <QSize>
#include <span>

namespace nivola::weather {

// The union of `rects` within a frame of `pixels`, each grown out to a grid of `cell` pixels,
// with runs of cells in a row that lie at most `bridge` pixels apart joined into one. Built in
// one pass over the grid however many rectangles overlap (adding them to a QRegion one by one
// costs as much again for every rectangle already in it).
//
// Whoever shows the region pays for each rectangle as well as for each pixel (a compositor
// blends every window under each rectangle apart), so a thousand flakes are best told as a few
// hundred bands a little wider than they are.
QRegion gridRegion(std::span<const QRect> rects, QSize pixels, QSize cell, int bridge = 0);

// The grid the painted panels tell what changed in: a few hundred rectangles, though a thousand
// flakes moved. Squares of 16 joined 32 apart send three times the rectangles for a fifth of the
// pixels and cost the whole desktop as much or a little more; squares of 4 cost the X server a
// half more.
constexpr QSize shownCell(8, 32);
constexpr int shownBridge = 64;

// A panel's shape for `area` (pixels, origin at the bottom left) of a frame of `pixels`: each
// rectangle grown out to a grid of a few pixels and turned to the origin at the top left, so the
// shape changes only when what it holds crosses a grid line: a compositor blends the whole window
// again at each change of its shape.
QRegion shapeRegion(const QRegion& area, QSize pixels);

} // namespace nivola::weather
