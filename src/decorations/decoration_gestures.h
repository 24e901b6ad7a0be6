#pragma once

#include "decorations/decoration_kind.h"
#include "decorations/layer.h"

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace nivola::decorations {

// The grips of a placed decoration: the lights' two ends and middle, every other kind's corner
// (resize) and turn grip. Their order is the order of the view's grip layers.
enum class GripSide { left, right, middle, corner, turn };

// The arithmetic of a decoration's gestures, in points and radians; the frames are global
// (y up).
namespace decorationGestures {

constexpr double minZoom = 0.5;
constexpr double maxZoom = 3;
// A turn within this of 0 shows as 0.
constexpr double turnSnap = 0.0872664626; // 5°

// The panel's size for a canvas zoomed by `zoom` and turned by `turn`: the bounding box of the
// turned canvas, rounded up to whole points.
QSize outerSize(QSizeF canvas, double zoom, double turn);

// An angle within -π…π (the IEEE remainder by 2π).
double normalizedTurn(double angle);
// The angle shown while turning: normalised, and 0 within 5° of it.
double snappedTurn(double angle);

// The size factor after the pointer moved by `moved` (y up) since the press: moving right or down
// enlarges, by the canvas's width and height together; limited to 0.5…3.
double resizedZoom(double from, QPointF moved, QSizeF canvas);

// The lights' shape after pulling `side` (left, right or middle) by `moved` since the press:
// clamped, every field rounded to a whole point, and a dip within 6, a rise or shift within 8 of
// 0 snapped to it.
Stretch pulledWire(GripSide side, const Stretch& from, QPointF moved);
// Whether a pulled shape is worth drawing over the last one drawn: a change of 2 points or more,
// or any change that makes the string straight or as short as it goes.
bool worthDrawing(const Stretch& drawn, const Stretch& next);
// The panel's frame for the pulled shape `next` of outer size `outer`, so that the end not
// pulled stays where it was on the screen.
QRectF pulledFrame(GripSide side, const QRectF& frame, const Stretch& from, const Stretch& next, QSizeF outer);

} // namespace decorationGestures

} // namespace nivola::decorations
