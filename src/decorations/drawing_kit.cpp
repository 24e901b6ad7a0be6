/*
 * Builds colour stops, gradient fills and small ornaments for drawings to share, keeping no state
 * between calls. Both gradient fills clip inside a save and restore, so the caller's clip comes
 * back unchanged. The holly pieces stack on them: a sprig turns two leaves and sets berries over
 * them, and each leaf and berry goes through a gradient fill. Order of painting does the layering,
 * later pieces covering the joins of earlier ones.
 */
#include "decorations/drawing_kit.h"

#include "decorations/decoration_palette.h"
#include "decorations/layer.h"
#include "kit/figure/rgb.h"

#include <cmath>
#include <numbers>

namespace nivola::decorations {

ColourStops evenStops(std::initializer_list<QColor> colours)
{
    ColourStops stops;
    // Three colours land at 0, 0.5 and 1. A single colour makes this 0, and the test in the loop
    // then places it at 0 instead of dividing by zero.
    const double last = double(colours.size() - 1);
    double index = 0;
    for (const QColor& colour : colours)
        stops.push_back({last > 0 ? index++ / last : 0, colour});
    return stops;
}

QColor brightened(const QColor& colour, double amount)
{
    // Alpha is passed through as it was; only red, green and blue rise.
    return rgb(colour.redF() + amount, colour.greenF() + amount, colour.blueF() + amount, colour.alphaF());
}

void fillLinear(Canvas& canvas, const FigurePath& shape, const ColourStops& stops, QPointF from, QPointF to)
{
    canvas.save();
    canvas.clip(shape);
    canvas.drawLinearGradient(stops, {from, to}, GradientExtend::both);
    canvas.restore();
}

void fillRadial(
    Canvas& canvas, const FigurePath& shape, const ColourStops& stops, QPointF from, QPointF centre, double radius)
{
    canvas.save();
    canvas.clip(shape);
    canvas.drawRadialGradient(stops, {from, 0, centre, radius}, GradientExtend::afterEnd);
    canvas.restore();
}

void drawGlow(Canvas& canvas, QPointF centre, double radius, const QColor& colour, double alpha)
{
    QColor inner = colour;
    inner.setAlphaF(float(alpha));
    // The same colour at alpha 0, so the light loses strength towards the rim without shifting to
    // another hue.
    QColor outer = colour;
    outer.setAlphaF(0);
    canvas.drawRadialGradient({{0, inner}, {1, outer}}, {centre, 0, centre, radius});
}

FigurePath starPath(QPointF centre, double outer, double inner)
{
    constexpr int vertices = 10;
    FigurePath path;
    for (int k = 0; k < vertices; ++k) {
        // Vertices are 36 degrees apart from straight up: k = 0 is an outer point at 90 degrees, k
        // = 1 an inner one at 126.
        const double angle = std::numbers::pi / 2 + k * std::numbers::pi / 5;
        const double distance = k % 2 == 0 ? outer : inner;
        const QPointF vertex = centre + distance * QPointF(std::cos(angle), std::sin(angle));
        if (k == 0)
            path.moveTo(vertex);
        else
            path.lineTo(vertex);
    }
    path.close();
    return path;
}

namespace {

// The bow's left loop and tail, or their mirror images on the right.
FigurePath bowLoop(double side)
{
    // A side of 1 gives the left piece and -1 the right, since only x is multiplied.
    FigurePath loop;
    loop.moveTo({side * -2, 1});
    loop.cubicTo({side * -20, 17}, {side * -27, -10}, {side * -2, -2});
    loop.close();
    return loop;
}

FigurePath bowTail(double side)
{
    return FigurePath::polygon(
        {{side * -3, -2}, {side * -14, -19}, {side * -9, -17}, {side * -6, -21}, {side * 1, -3}});
}

void fillAndEdge(Canvas& canvas, const FigurePath& shape, const QColor& fill, const QColor& edge)
{
    canvas.fill(shape, fill);
    canvas.stroke(shape, edge, 1);
}

} // namespace

void drawBow(Canvas& canvas, const QColor& fill, const QColor& edge)
{
    // Tails go first, then loops; the knot comes last and hides the inner ends of the loops at x
    // -2 and 2.
    for (const FigurePath& piece : {bowTail(1), bowTail(-1), bowLoop(1), bowLoop(-1)})
        fillAndEdge(canvas, piece, fill, edge);
    QColor shade = edge;
    shade.setAlphaF(0.45F);
    canvas.fill(FigurePath::ellipse({-15, -1, 9, 5}), shade);
    canvas.fill(FigurePath::ellipse({6, -1, 9, 5}), shade);
    fillAndEdge(canvas, FigurePath::roundedRect({-4.5, -4.5, 9, 9}, 3), fill, edge);
}

void drawHollyLeaf(Canvas& canvas, double length)
{
    const double width = 0.3 * length;
    // The ends are set to exactly 0 because the computed sine of pi is not quite 0, and both edges
    // must meet on the axis. At length 30 the spikes reach 6.4, 9 and 6.4.
    const auto height = [&](double t) { return t == 0 || t == 1 ? 0.0 : width * std::sin(std::numbers::pi * t); };
    FigurePath leaf;
    leaf.moveTo({0, 0});
    // Each edge runs in quarters: a spike at every quarter point, a scalloped bay between.
    const auto edge = [&](std::initializer_list<double> steps, double previous, double sign) {
        for (const double t : steps) {
            const double middle = (previous + t) / 2;
            // This is the height of the curve's control point, well below the spikes on either
            // side, so the edge sags between them. At length 30 the first bay's is about 1.4.
            const double bay = 0.42 * width * std::sin(std::numbers::pi * middle);
            leaf.quadTo({length * middle, sign * bay}, {length * t, sign * height(t)});
            previous = t;
        }
    };
    edge({0.25, 0.5, 0.75, 1}, 0, 1);
    // The lower edge runs back from the tip, so its steps descend and the outline stays one
    // continuous loop.
    edge({0.75, 0.5, 0.25, 0}, 1, -1);
    leaf.close();
    fillLinear(canvas, leaf, evenStops({rgb(0.25, 0.65, 0.34), rgb(0.08, 0.38, 0.19)}), {0, width}, {width, -width});
    canvas.stroke(FigurePath::line({2, 0}, {length - 5, 0}), rgb(0.55, 0.85, 0.55, 0.5), 1.1);
}

void drawBerry(Canvas& canvas, QPointF centre, double radius)
{
    const ColourStops stops{{0, rgb(1, 0.45, 0.45)}, {0.45, rgb(0.88, 0.1, 0.16)}, {1, rgb(0.55, 0.02, 0.08)}};
    // The gradient starts up and to the left of the middle, where the white highlight is also
    // centred. Its end circle is a tenth larger than the berry, so the rim stops just short of the
    // darkest red.
    fillRadial(canvas, FigurePath::circle(centre, radius), stops, centre + QPointF(-0.35 * radius, 0.35 * radius),
        centre, 1.1 * radius);
    canvas.fill(FigurePath::ellipse({centre.x() - 0.6 * radius, centre.y() + 0.1 * radius, 0.5 * radius, 0.5 * radius}),
        rgb(1, 1, 1, 0.75));
}

void drawHollySprig(Canvas& canvas)
{
    constexpr double leafLength = 30;
    constexpr double spread = 0.25;
    constexpr double berryRadius = 5;
    // Nearly half a turn points this leaf left; both tips end up about 7.4 above the origin.
    turnedAt(canvas, {0, 0}, std::numbers::pi - spread, [&] { drawHollyLeaf(canvas, leafLength); });
    turnedAt(canvas, {0, 0}, spread, [&] { drawHollyLeaf(canvas, leafLength); });
    for (const QPointF berry : {QPointF(-4, 3), QPointF(4, 3), QPointF(0, 9)})
        drawBerry(canvas, berry, berryRadius);
}

void drawPuffBall(Canvas& canvas, QPointF centre, double ringRadius, double puffRadius, int count, double coreRadius,
    const QColor& colour)
{
    for (int k = 0; k < count; ++k) {
        const double angle = k * 2 * std::numbers::pi / count;
        canvas.fill(
            FigurePath::circle(centre + ringRadius * QPointF(std::cos(angle), std::sin(angle)), puffRadius), colour);
    }
    // A core smaller than the ring radius less the puff radius would leave a gap. With a count of
    // 0 only this core is drawn.
    canvas.fill(FigurePath::circle(centre, coreRadius), colour);
}

} // namespace nivola::decorations
