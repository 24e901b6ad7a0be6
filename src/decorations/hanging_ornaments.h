#pragma once

#include "decorations/layer.h"

#include <QColor>

namespace nivola::kit {
class Canvas;
} // namespace nivola::kit

namespace nivola::decorations {

// The ornaments that hang, each in its kind's natural coordinates.
void drawBauble(Canvas& canvas, const QColor& trim, const QColor& ball);
void drawStar(Canvas& canvas);
void drawStarGlow(Canvas& canvas);
void drawWreath(Canvas& canvas);
void drawStocking(Canvas& canvas);
void drawCandyCane(Canvas& canvas);
void drawBells(Canvas& canvas);

} // namespace nivola::decorations
