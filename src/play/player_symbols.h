#pragma once

#include "play/layer.h"

class QColor;
class QPainter;
class QRectF;

namespace nivola::play {

// The player screens' symbols, drawn by code into `box` in `colour`.
void drawLock(QPainter& painter, const QRectF& box, const QColor& colour);
void drawCrown(QPainter& painter, const QRectF& box, const QColor& colour);
// Two arrows chasing each other round: "pick another".
void drawSwapArrows(QPainter& painter, const QRectF& box, const QColor& colour);

} // namespace nivola::play
