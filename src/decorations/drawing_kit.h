#pragma once

#include "decorations/layer.h"
#include "kit/figure/canvas.h"
#include "kit/figure/figure_path.h"
#include "kit/figure/gradient.h"

#include <QColor>
#include <QPointF>
#include <initializer_list>

namespace nivola::decorations {

// The helpers every decoration drawing shares. Points are natural coordinates, y up; a shape
// filled with a gradient is clipped to the shape, linear gradients run on past both ends and
// radial ones past their end circle.

// Colours evenly spaced from 0 to 1.
ColourStops evenStops(std::initializer_list<QColor> colours);
// The colour with `amount` added to every component, capped at 1.
QColor brightened(const QColor& colour, double amount);

void fillLinear(Canvas& canvas, const FigurePath& shape, const ColourStops& stops, QPointF from, QPointF to);
// From a point at `from` to the circle of `radius` about `centre`.
void fillRadial(
    Canvas& canvas, const FigurePath& shape, const ColourStops& stops, QPointF from, QPointF centre, double radius);

// Draws `draw` in a frame moved to `origin` and turned by `radians`, or scaled by `scale`.
template <typename Draw>
void turnedAt(Canvas& canvas, QPointF origin, double radians, Draw draw)
{
    canvas.save();
    canvas.translate(origin.x(), origin.y());
    if (radians != 0)
        canvas.rotate(radians);
    draw();
    canvas.restore();
}

template <typename Draw>
void scaledAt(Canvas& canvas, QPointF origin, double scale, Draw draw)
{
    canvas.save();
    canvas.translate(origin.x(), origin.y());
    canvas.scale(scale, scale);
    draw();
    canvas.restore();
}

// A soft light: `colour` at `alpha` in the middle fading to nothing at `radius`, unclipped.
void drawGlow(Canvas& canvas, QPointF centre, double radius, const QColor& colour, double alpha);

// A five-pointed star, first point straight up, counter-clockwise.
FigurePath starPath(QPointF centre, double outer, double inner);

// A ribbon bow about the origin, about 54 pt wide, from y −21 to 17.
void drawBow(Canvas& canvas, const QColor& fill, const QColor& edge);
// A holly leaf along +x from the origin.
void drawHollyLeaf(Canvas& canvas, double length);
void drawBerry(Canvas& canvas, QPointF centre, double radius);
// Two leaves and three berries about the origin.
void drawHollySprig(Canvas& canvas);
// A ring of `count` puffs of `puffRadius`, `ringRadius` from `centre`, round a core.
void drawPuffBall(Canvas& canvas, QPointF centre, double ringRadius, double puffRadius, int count, double coreRadius,
    const QColor& colour);

} // namespace nivola::decorations
