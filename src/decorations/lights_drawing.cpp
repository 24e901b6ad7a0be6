/*
 * Turns a Stretch into a wire curve, spaces bulbs along it and paints both. Each drawing call
 * works the wire and the bulbs out afresh, so the lit look lands on the unlit bulbs only when both
 * calls get the same Stretch. drawLights has to come first, as drawLitBulbs paints over the glass
 * it left.
 */
#include "decorations/lights_drawing.h"

#include "decorations/drawing_kit.h"
#include "decorations/layer.h"
#include "kit/figure/rgb.h"

#include <algorithm>
#include <cmath>

namespace nivola::decorations {

namespace {

// The wire's ends lie this far in from the box's sides.
constexpr double endInset = 6;
// One bulb per this much of the string's length, less the end insets, and never fewer than three.
constexpr double bulbSpacing = 25;
constexpr int fewestBulbs = 3;
// A bulb leans by this share of the wire's slope.
constexpr double leanShare = 0.6;

const QColor wireColour = rgb(0.1, 0.24, 0.14);
constexpr double wireWidth = 2.2;
constexpr double ringRadius = 3;
constexpr double ringWidth = 1.8;

// A bulb's glass in its own frame, hanging down from the wire.
const QRectF glass(-4.8, -21, 9.6, 15);
const QPointF glassMiddle(0, -13.5);
constexpr double glassReach = 9;
constexpr double litGlowRadius = 16;
constexpr double litGlowAlpha = 0.55;

QColor scaled(const QColor& colour, double factor, double add)
{
    // The callers keep `factor` + `add` at 1 or less, so that no channel overshoots: 0.75 and 0.2
    // turn a full channel into 0.95.
    return rgb(factor * colour.redF() + add, factor * colour.greenF() + add, factor * colour.blueF() + add);
}

// Draws `draw` for each bulb that `wanted` accepts, in the bulb's frame.
template <typename Wanted, typename Draw>
void eachBulb(Canvas& canvas, const Stretch& stretch, Wanted wanted, Draw draw)
{
    const std::vector<Bulb> bulbs = lightBulbs(stretch);
    for (std::size_t j = 0; j < bulbs.size(); ++j) {
        if (!wanted(j))
            continue;
        const Bulb& bulb = bulbs[j];
        turnedAt(canvas, {bulb.x, bulb.y}, bulb.tilt, [&] { draw(lightsBulbColours().at(std::size_t(bulb.colour))); });
    }
}

} // namespace

LightsWire::LightsWire(const Stretch& stretch)
{
    // Subtracting the lowest point lifts the whole wire: if `low` is -20, the left end lies 20
    // above Stretch::roomBelow.
    const double base = Stretch::roomBelow - sagRange(stretch.dip, stretch.rise).low;
    start = {endInset, base};
    end = {stretch.length - endInset, base + stretch.rise};
    // A quadratic's middle goes only half way from the chord to its control point, so the dip is
    // doubled here: a dip of 30 puts the control point 60 below the chord and the middle of the
    // wire 30 below. `shift` is not doubled and moves the middle by half its value.
    control = {stretch.length / 2 + stretch.shift, base + stretch.rise / 2 - 2 * stretch.dip};
}

QPointF LightsWire::at(double t) const
{
    const double u = 1 - t;
    return u * u * start + 2 * u * t * control + t * t * end;
}

QPointF LightsWire::tangent(double t) const
{
    return 2 * (1 - t) * (control - start) + 2 * t * (end - control);
}

const std::array<QColor, 5>& lightsBulbColours()
{
    static const std::array<QColor, 5> colours{
        rgb(1, 0.25, 0.3), rgb(1, 0.78, 0.22), rgb(0.3, 0.85, 0.45), rgb(0.35, 0.62, 1), rgb(1, 0.5, 0.82)};
    return colours;
}

std::vector<Bulb> lightBulbs(const Stretch& stretch)
{
    const LightsWire wire(stretch);
    // std::round takes halves away from zero.
    const int count = std::max(fewestBulbs, int(std::round((stretch.length - 2 * endInset) / bulbSpacing)));
    std::vector<Bulb> bulbs;
    bulbs.reserve(std::size_t(count));
    for (int j = 0; j < count; ++j) {
        // The half step keeps bulbs away from the wire's ends: a length of 312 gives 12 bulbs, at
        // 1/24 to 23/24.
        const double t = (j + 0.5) / count;
        const QPointF point = wire.at(t);
        const QPointF slope = wire.tangent(t);
        bulbs.push_back(
            {point.x(), point.y(), leanShare * std::atan2(slope.y(), slope.x()), j % int(lightsBulbColours().size())});
    }
    return bulbs;
}

void drawLights(Canvas& canvas, const Stretch& stretch)
{
    const LightsWire wire(stretch);
    canvas.stroke(FigurePath::quadCurve(wire.start, wire.control, wire.end), wireColour, wireWidth);
    // The ring's centre lies at x = 4, so its radius of 3 and half the line's width of 1.8 take it
    // to 0.1, just inside the box's side. The right ring mirrors this.
    canvas.stroke(FigurePath::circle(wire.start + QPointF(-2, 1), ringRadius), wireColour, ringWidth);
    canvas.stroke(FigurePath::circle(wire.end + QPointF(2, 1), ringRadius), wireColour, ringWidth);

    eachBulb(
        canvas, stretch, [](std::size_t) { return true; },
        [&](const QColor& colour) {
            canvas.fill(FigurePath::roundedRect({-3.4, -7, 6.8, 7.5}, 1.6), rgb(0.12, 0.3, 0.17));
            fillRadial(canvas, FigurePath::ellipse(glass),
                evenStops({scaled(colour, 0.75, 0.2), scaled(colour, 0.55, 0)}), {-1.5, -11}, glassMiddle, glassReach);
            canvas.fill(FigurePath::ellipse({-3, -12, 2.2, 4.5}), rgb(1, 1, 1, 0.4));
        });
}

// A `parity` other than 0 or 1 matches no bulb, and nothing is drawn.
void drawLitBulbs(Canvas& canvas, int parity, const Stretch& stretch)
{
    eachBulb(
        canvas, stretch, [&](std::size_t j) { return int(j % 2) == parity; },
        [&](const QColor& colour) {
            drawGlow(canvas, glassMiddle, litGlowRadius, colour, litGlowAlpha);
            const ColourStops stops{{0, rgb(1, 1, 0.95)}, {0.35, brightened(colour, 0.3)}, {1, colour}};
            fillRadial(canvas, FigurePath::ellipse(glass), stops, {-1, -12}, glassMiddle, glassReach);
        });
}

} // namespace nivola::decorations
