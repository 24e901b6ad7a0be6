#pragma once

#include "kit/layer.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace nivola::kit {

// Small symbols drawn by code, each filling the square `box` (y downward) in `colour`; they
// read at 11 to 24 points.
void drawMoonAndStars(QPainter& painter, const QRectF& box, const QColor& colour);
void drawSnowflake(QPainter& painter, const QRectF& box, const QColor& colour);
void drawShuffle(QPainter& painter, const QRectF& box, const QColor& colour);
void drawPlay(QPainter& painter, const QRectF& box, const QColor& colour);

} // namespace nivola::kit
