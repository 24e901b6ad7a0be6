#pragma once

#include "decorations/layer.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <vector>

namespace nivola::core {
class RandomSource;
} // namespace nivola::core

namespace nivola::decorations {

// A rectangle a new decoration keeps clear of, with how much covering it counts.
struct KeepClear {
    QRectF rect; // global points, y up
    double weight = 1;
};

// Where a new decoration lands.
struct FreeSpotAsk {
    QRectF area; // the visible frame of the screen under the pointer, global points, y up
    QSizeF canvas; // the decoration's canvas without a stretch
    bool hangsNearTop = false; // a string of lights hangs near the top of the area
    std::vector<KeepClear> keepClear; // the picker and the windows weigh 4, placed decorations 1
};

// Weights of the rectangles to keep clear of.
constexpr double openWindowWeight = 4;
constexpr double placedDecorationWeight = 1;

// The centre of a new decoration: the best of up to 40 random tries within the area, scored by
// the weighted area of the rectangles it would cover; the first try that covers none is taken.
QPointF freeSpot(const FreeSpotAsk& ask, RandomSource& random);

} // namespace nivola::decorations
