#pragma once

#include "core/wind.h"
#include "kit/layer.h"

#include <QLineF>
#include <QRectF>
#include <array>

class QColor;
class QPainter;

namespace nivola::kit {

// The picture of a wind: five short streaks, like flakes blown sideways, slanted and sized by
// the wind's strength and direction, laid out in `box` (y downward). A streak leaning right
// runs from upper left to lower right.
std::array<QLineF, 5> windGlyph(Wind wind, const QRectF& box);

// Whether the wind is one of the two strong ones, which draw longer and bolder streaks.
bool strongWind(Wind wind);

// Strokes the glyph of `wind` into `rect` the way the menu's wind items show it: laid out in a
// box 2 points larger on every side, 1.6 wide, with round caps.
void drawWindArrow(QPainter& painter, Wind wind, const QRectF& rect, const QColor& colour);

} // namespace nivola::kit
