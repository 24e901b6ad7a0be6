#pragma once

#include "windows/layer.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace nivola::windows {

// The wallpapers tab's symbols, each drawn filled into a square box (y downward).

// A sun half hidden behind a cloud: following the weather.
void drawCloudAndSun(QPainter& painter, const QRectF& box, const QColor& colour);
// A sun rising over the horizon: the time of day.
void drawSunOverHorizon(QPainter& painter, const QRectF& box, const QColor& colour);
// A frame with two opposite corners marked: a picture's proportions.
void drawAspectFrame(QPainter& painter, const QRectF& box, const QColor& colour);
// A round badge with a check mark cut out of it.
void drawCheckBadge(QPainter& painter, const QRectF& box, const QColor& colour);

} // namespace nivola::windows
