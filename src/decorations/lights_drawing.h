#pragma once

#include "decorations/decoration_kind.h"
#include "decorations/layer.h"

#include <QColor>
#include <QPointF>
#include <array>
#include <vector>

namespace nivola::kit {
class Canvas;
} // namespace nivola::kit

namespace nivola::decorations {

// The wire of a string of lights: a quadratic Bézier curve in the natural coordinates of its
// Stretch, lifted so that its lowest point lies at Stretch::roomBelow.
struct LightsWire {
    QPointF start;
    QPointF control;
    QPointF end;

    explicit LightsWire(const Stretch& stretch);

    // The curve's point and its tangent (the derivative) at parameter t (0 at the left end).
    QPointF at(double t) const;
    QPointF tangent(double t) const;
};

// One bulb of a string: the point on the wire it hangs from, its lean in radians and its colour
// (an index into lightsBulbColours, cycling from the left end).
struct Bulb {
    double x = 0;
    double y = 0;
    double tilt = 0;
    int colour = 0;
};

// The colours of the bulbs in their cycle order: red, amber, green, blue, pink.
const std::array<QColor, 5>& lightsBulbColours();

// The bulbs of a string, from its left end: one per 25 pt of wire, at least three, at even steps
// of the curve's parameter.
std::vector<Bulb> lightBulbs(const Stretch& stretch);

// The body of the lights: wire, end rings and every bulb unlit.
void drawLights(Canvas& canvas, const Stretch& stretch);
// The lit look of the bulbs whose index has `parity` (0: even, 1: odd), over the body.
void drawLitBulbs(Canvas& canvas, int parity, const Stretch& stretch);

} // namespace nivola::decorations
