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
void drawRainCloud(QPainter& painter, const QRectF& box, const QColor& colour);
void drawFlower(QPainter& painter, const QRectF& box, const QColor& colour);
void drawLeaf(QPainter& painter, const QRectF& box, const QColor& colour);
void drawSparkles(QPainter& painter, const QRectF& box, const QColor& colour);
// A battery three quarters full.
void drawBattery(QPainter& painter, const QRectF& box, const QColor& colour);
// A screen with the dock along its bottom.
void drawDock(QPainter& painter, const QRectF& box, const QColor& colour);
// A window standing in front of a wider rectangle, the desktop behind it.
void drawWindowOverRectangle(QPainter& painter, const QRectF& box, const QColor& colour);
void drawSlashedCircle(QPainter& painter, const QRectF& box, const QColor& colour);
void drawTwoDisplays(QPainter& painter, const QRectF& box, const QColor& colour);
// A closed envelope, filled, its flap's fold a thin line cut out of it.
void drawEnvelope(QPainter& painter, const QRectF& box, const QColor& colour);

} // namespace nivola::kit
