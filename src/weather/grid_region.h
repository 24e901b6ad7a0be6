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

// The grid the painted panels tell what changed in. Against 8 x 32 cells joined 64 apart, these
// send about a tenth less work to an X server that blends for the compositor (XRender), the
// rectangles' count and their pixels taken together; squares smaller still cost it more.
constexpr QSize shownCell(16, 16);
constexpr int shownBridge = 32;

// A panel's shape for `area` (pixels, origin at the bottom left) of a frame of `pixels`: each
// rectangle grown out to a grid of a few pixels and turned to the origin at the top left, so the
// shape changes only when what it holds crosses a grid line: a compositor blends the whole window
// again at each change of its shape.
QRegion shapeRegion(const QRegion& area, QSize pixels);

} // namespace nivola::weather
