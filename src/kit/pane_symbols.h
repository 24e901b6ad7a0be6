#pragma once

#include "kit/layer.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace nivola::kit {

// The settings window's symbols, drawn by code like symbols.h: each fills the square `box`
// (y downward) in `colour` and reads at 10 to 24 points.
void drawGear(QPainter& painter, const QRectF& box, const QColor& colour);
void drawCheckmarkShield(QPainter& painter, const QRectF& box, const QColor& colour);
void drawQuestionMarkInCircle(QPainter& painter, const QRectF& box, const QColor& colour);
// A wrapped present with a bow, outlined.
void drawGift(QPainter& painter, const QRectF& box, const QColor& colour);
// A filled circle with a cross cut out of it, the cross in `cross`.
void drawCrossInCircle(QPainter& painter, const QRectF& box, const QColor& circle, const QColor& cross);
void drawChevronDown(QPainter& painter, const QRectF& box, const QColor& colour);
void drawCheckmark(QPainter& painter, const QRectF& box, const QColor& colour);

} // namespace nivola::kit
