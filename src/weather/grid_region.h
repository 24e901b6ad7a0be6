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
// flakes moved. The X server pays for the rectangles as well as their pixels, its copies and a
// compositor's blends going a row at a time: with the default snow, cells of 8 x 16 joined 32
// apart cost it a fifth less than 8 x 32 joined 64 apart, or than the whole frame each frame;
// cells of 8 x 12 or 12 x 12 as little, 16 x 16 a little more; 8 x 8 joined 8 apart nearly as
// much as 8 x 32, and squares of 4 a quarter more than that.
constexpr QSize shownCell(8, 16);
constexpr int shownBridge = 32;

// A panel's shape for `area` (pixels, origin at the bottom left) of a frame of `pixels`: each
// rectangle grown out to a grid of a few pixels and turned to the origin at the top left, so the
// shape changes only when what it holds crosses a grid line: a compositor blends the whole window
// again at each change of its shape.
QRegion shapeRegion(const QRegion& area, QSize pixels);

} // namespace nivola::weather
