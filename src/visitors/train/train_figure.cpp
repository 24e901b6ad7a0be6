/*
 * Paints the train's parts as separate images and works out the small numbers that animate them.
 * The saved look picks a layout, and the layout's length sets the width of both the body and the
 * lights image, so the two can lie exactly on each other. Coordinates are points in the train's
 * own frame, x from the rear end and y up from the rails, with `scale` handed to the canvas.
 * Wheels, bulbs, smoke and fire are left out of the body because they change while it stays the
 * same. Nothing is remembered between calls: each image is painted anew, and the motion depends on
 * the arguments alone.
 */
#include "visitors/train/train_figure.h"

#include "kit/figure/canvas.h"
#include "kit/figure/figure_path.h"
#include "kit/figure/rgb.h"
#include "platform/defaults.h"
#include "visitors/layer.h"

#include <QColor>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace nivola::visitors {

using namespace Qt::StringLiterals;

// Only the exact text "classic" selects the classic train; any other value falls back to lumo.
TrainLook trainLook(const Defaults& defaults)
{
    return defaults.text(u"trainLook") == u"classic"_s ? TrainLook::classic : TrainLook::lumo;
}

// Both layouts are function statics, built once and kept until the program ends, so a caller may
// hold the returned reference, as `Train` does in `m_layout`.
const TrainLayout& TrainLayout::of(TrainLook look)
{
    // These numbers repeat positions that the drawing code works out for itself, so the two must
    // change together. The chimney's x of 548, for example, is the length 580 less the 32 that
    // `locomotive` subtracts.
    static const TrainLayout lumo{
        .length = 580,
        .smallWheels = {{26, 8}, {50, 8}, {98, 8}, {122, 8}, {170, 8}, {196, 8}, {240, 8}, {266, 8}, {312, 8}, {338, 8},
            {382, 8}, {408, 8}, {452, 8}, {560, 7}},
        .drivers = {486, 522},
        .driverRadius = 14,
        .chimney = {548, 106},
        .cylinders = {552, 16},
        .firebox = QRectF(444, 26, 22, 18),
        .lamp = {574, 50},
        .roofElfX = -75,
        .roofHeight = 88,
    };
    // Here the chimney's x is 436 - 32 = 404. There is no firebox because `locomotive` paints the
    // dark opening for it on the lumo train only.
    static const TrainLayout classic{
        .length = 436,
        .smallWheels
        = {{26, 8}, {50, 8}, {98, 8}, {122, 8}, {174, 8}, {200, 8}, {238, 8}, {262, 8}, {302, 8}, {414, 7}},
        .drivers = {336, 372},
        .driverRadius = 14,
        .chimney = {404, 104},
        .cylinders = {408, 16},
        .firebox = std::nullopt,
        .lamp = {428, 49},
        .roofElfX = -3,
        .roofHeight = 84,
    };
    return look == TrainLook::classic ? classic : lumo;
}

namespace train_figure {

namespace {

// One palette serves the cars, the wheels and the letter, so changing a shade here recolours all
// of them.
const QColor elfRed = rgb(0.80, 0.13, 0.17);
const QColor darkRed = rgb(0.56, 0.07, 0.11);
const QColor elfGreen = rgb(0.13, 0.50, 0.30);
const QColor darkGreen = rgb(0.08, 0.33, 0.20);
const QColor wood = rgb(0.55, 0.36, 0.20);
const QColor darkWood = rgb(0.40, 0.25, 0.13);
const QColor gold = rgb(0.95, 0.75, 0.27);
const QColor iron = rgb(0.20, 0.20, 0.24);
const QColor snowWhite = rgb(0.98, 0.99, 1.00);
const QColor lampYellow = rgb(1.00, 0.90, 0.55);
const QColor cream = rgb(1.00, 0.93, 0.70);

void roundRect(Canvas& canvas, const QRectF& rect, double radius, const QColor& colour)
{
    canvas.fill(FigurePath::roundedRect(rect, radius), colour);
}

void rect(Canvas& canvas, const QRectF& area, const QColor& colour)
{
    canvas.fill(FigurePath::rect(area), colour);
}

void line(Canvas& canvas, QPointF from, QPointF to, const QColor& colour, double width)
{
    canvas.stroke(FigurePath::line(from, to), colour, width);
}

// A snowy edge: quadratic humps 9 pt long from a to b along y.
void scallops(Canvas& canvas, double a, double b, double y, double width)
{
    FigurePath path;
    path.moveTo({a, y});
    double x = a;
    // The last hump is cut short to end exactly at b: from 6 to 138 there are fourteen humps of 9
    // and one of 6. The small tolerance stops rounding from adding a sliver of a hump at the end.
    while (x < b - 1e-9) {
        const double end = std::min(x + 9, b);
        path.quadTo({(x + end) / 2, y + 2.2}, {end, y});
        x = end;
    }
    canvas.stroke(path, snowWhite, width);
}

// A garland from `start` through the curves' ends, each with its control point.
void garland(
    Canvas& canvas, QPointF start, const std::vector<std::pair<QPointF, QPointF>>& curves, const QColor& colour)
{
    FigurePath path;
    path.moveTo(start);
    for (const auto& [control, end] : curves)
        path.quadTo(control, end);
    canvas.stroke(path, colour, 2.6);
}

// `corner` is the lower left of the bauble's box, so its centre lies 2.2 further right and up.
// Callers subtract that to hang it under a garland's sag.
void bauble(Canvas& canvas, QPointF corner, const QColor& colour)
{
    canvas.fill(FigurePath::ellipse({corner.x(), corner.y(), 4.4, 4.4}), colour);
}

// The wagon fills x 0 to 140 and is open on top, leaving room for a load.
void flatWagon(Canvas& canvas)
{
    roundRect(canvas, {4, 18, 136, 8}, 2, wood);
    for (int k = 0; k <= 8; ++k)
        rect(canvas, {10.0 + 14 * k, 18, 1.2, 8}, darkWood);
    roundRect(canvas, {10, 12, 124, 7}, 2, elfRed);
    std::vector<std::pair<QPointF, QPointF>> curves;
    curves.reserve(6);
    for (int k = 0; k < 5; ++k)
        curves.emplace_back(QPointF(20.0 + 24 * k, 21), QPointF(32.0 + 24 * k, 27));
    // The five regular sags end at x 128, so a narrower sixth one closes the garland at 136. It
    // gets no bauble.
    curves.emplace_back(QPointF(132, 21), QPointF(136, 27));
    garland(canvas, {8, 27}, curves, elfGreen);
    const std::array colours{elfRed, gold, elfRed, gold, elfRed};
    // A quadratic curve reaches only halfway to its control point: with ends at 27 and control at
    // 21 the garland sags to 24. The bauble's centre, at 20.6 + 2.2 = 22.8, therefore hangs just
    // below it.
    for (int k = 0; k < 5; ++k)
        bauble(canvas, {17.8 + 24 * k, 20.6}, colours[std::size_t(k)]);
    scallops(canvas, 6, 138, 26, 3);
}

void boxCar(Canvas& canvas)
{
    roundRect(canvas, {150, 12, 120, 8}, 2, iron);
    roundRect(canvas, {152, 18, 116, 56}, 5, elfGreen);
    rect(canvas, {152, 18, 116, 10}, darkGreen);
    canvas.stroke(FigurePath::roundedRect({156, 22, 108, 48}, 4), gold, 1.6);
    for (const double x : {166.0, 196.0, 226.0}) {
        roundRect(canvas, {x, 38, 22, 22}, 4, lampYellow);
        line(canvas, {x + 11, 38}, {x + 11, 60}, darkGreen, 1.5);
    }
    roundRect(canvas, {146, 72, 128, 10}, 4, darkRed);
    scallops(canvas, 148, 272, 82, 4);
    std::vector<std::pair<QPointF, QPointF>> curves;
    curves.reserve(6);
    for (int k = 0; k < 4; ++k)
        curves.emplace_back(QPointF(168.0 + 24 * k, 26), QPointF(180.0 + 24 * k, 32));
    curves.emplace_back(QPointF(258, 26), QPointF(264, 32));
    garland(canvas, {156, 32}, curves, elfGreen);
    const std::array colours{elfRed, gold, elfRed, gold};
    for (int k = 0; k < 4; ++k)
        bauble(canvas, {165.8 + 24 * k, 25.6}, colours[std::size_t(k)]);
}

// Everything is placed relative to `x0`, the left end of the 140 wide frame, so one routine draws
// both coaches. The roof overhangs by 4 at each end.
void coach(Canvas& canvas, double x0, const QColor& body, const QColor& band, const QColor& garlandColour)
{
    roundRect(canvas, {x0, 12, 140, 8}, 2, iron);
    roundRect(canvas, {x0 + 2, 16, 136, 62}, 6, body);
    rect(canvas, {x0 + 2, 16, 136, 8}, band);
    line(canvas, {x0 + 6, 72}, {x0 + 134, 72}, gold, 1.4);
    roundRect(canvas, {x0 - 4, 76, 148, 10}, 4, band);
    scallops(canvas, x0 - 2, x0 + 142, 86, 4);
    for (int k = 0; k < 5; ++k) {
        const double x = x0 + 10 + 26 * k;
        roundRect(canvas, {x, 38, 18, 24}, 4, lampYellow);
        roundRect(canvas, {x, 38, 18, 8}, 2, rgb(1, 0.8, 0.4, 0.6));
        line(canvas, {x + 9, 38}, {x + 9, 62}, band, 1.5);
    }
    std::vector<std::pair<QPointF, QPointF>> curves;
    curves.reserve(6);
    for (int k = 0; k < 5; ++k)
        curves.emplace_back(QPointF(x0 + 18 + 24 * k, 27), QPointF(x0 + 30 + 24 * k, 33));
    curves.emplace_back(QPointF(x0 + 130, 27), QPointF(x0 + 134, 33));
    garland(canvas, {x0 + 6, 33}, curves, garlandColour);
    const std::array colours{elfRed, gold, elfRed, gold, elfRed};
    for (int k = 0; k < 5; ++k)
        bauble(canvas, {x0 + 15.8 + 24 * k, 26.6}, colours[std::size_t(k)]);
}

void locomotive(Canvas& canvas, TrainLook look, double length)
{
    // The cab starts 10 past the car before it, which ends at 270 or 440. `body` bridges that gap
    // with a coupling, so its list has to follow any change here.
    const double x0 = look == TrainLook::classic ? 280 : 450;
    const double l = length;
    roundRect(canvas, {x0, 12, l - x0, 8}, 2, iron);
    roundRect(canvas, {x0 + 2, 18, 52, 68}, 5, elfRed);
    // The opening spans x 442 to 474 and y 20 to 48, enclosing the layout's firebox of 444 to 466
    // by 26 to 44. It must be painted after the cab wall, which would otherwise cover it.
    if (look == TrainLook::lumo) {
        rect(canvas, {x0 - 8, 20, 32, 28}, rgb(0.12, 0.08, 0.08));
        rect(canvas, {x0 - 8, 48, 32, 2}, elfRed);
        roundRect(canvas, {x0 - 10, 18, 4, 68}, 1.5, darkRed);
    }
    rect(canvas, {x0 + 2, 18, 52, 9}, darkRed);
    roundRect(canvas, {x0 + 10, 44, 36, 28}, 4, lampYellow);
    line(canvas, {x0 + 28, 44}, {x0 + 28, 72}, darkRed, 2);
    roundRect(canvas, {x0 - 4, 84, 64, 10}, 4, darkRed);
    scallops(canvas, x0 - 2, x0 + 58, 94, 4);
    canvas.stroke(FigurePath::roundedRect({x0 + 6, 22, 44, 60}, 4), gold, 1.6);

    const double bx = x0 + 52;
    // The cab has a fixed width and the boiler takes up what is left before the front: 580 - 502 -
    // 8 = 70 on the lumo train, 436 - 332 - 8 = 96 on the classic one.
    const double bl = l - bx - 8;
    roundRect(canvas, {bx, 24, bl, 50}, 14, darkRed);
    roundRect(canvas, {bx, 34, bl, 30}, 12, elfRed);
    rect(canvas, {bx + 8, 60, bl - 12, 6}, rgb(1, 1, 1, 0.18));
    rect(canvas, {bx + 20, 24, 4, 50}, gold);
    rect(canvas, {bx + 46, 24, 4, 50}, gold);

    // The centre line of the boiler's round front. The headlamp is drawn around (t, 49), close to
    // the layout's `lamp`.
    const double t = l - 8;
    canvas.fill(FigurePath::ellipse({t - 10, 24, 20, 50}), darkRed);
    canvas.fill(FigurePath::ellipse({t - 7, 42, 14, 14}), gold);
    canvas.fill(FigurePath::ellipse({t - 4, 45, 8, 8}), lampYellow);

    // The chimney's centre must agree with the layout's `chimney`.
    const double c = l - 32;
    canvas.fill(FigurePath::polygon({{c - 6, 72}, {c + 6, 72}, {c + 10, 100}, {c - 10, 100}}), iron);
    roundRect(canvas, {c - 13, 98, 26, 6}, 2, gold);

    roundRect(canvas, {bx + 24, 70, 18, 12}, 6, gold);
    canvas.fill(FigurePath::ellipse({bx + 26, 77, 14, 10}), gold);

    canvas.stroke(FigurePath::ellipse({t - 22, 38, 18, 18}), elfGreen, 5);
    for (const QPointF berry : {QPointF(t - 13, 56), QPointF(t - 4, 47), QPointF(t - 13, 38), QPointF(t - 22, 47)})
        canvas.fill(FigurePath::circle(berry, 1.8), elfRed);
    canvas.fill(FigurePath::ellipse({t - 13 - 3.4, 38 - 2.2, 6.8, 4.4}), elfRed);

    // The lower tip reaches t + 8, which is exactly the train's length and so the image's right
    // edge; moving it further would cut it off.
    canvas.fill(FigurePath::polygon({{t - 8, 2}, {t + 8, 2}, {t - 2, 24}, {t - 8, 24}}), iron);
    for (int k = 0; k < 4; ++k) {
        const double y = 5 + 5 * k;
        // Each bar is 2.8 shorter than the one below, from 14 down to 5.6, to follow the sloping
        // front.
        line(canvas, {t - 7, y}, {t + 7 - 2.8 * k, y}, rgb(0.55, 0.55, 0.6), 1.2);
    }
    scallops(canvas, bx + 4, t - 4, 73, 3);
    line(canvas, {bx + 52, 74}, {bx + 52, 84}, gold, 1.4);
    canvas.fill(FigurePath::polygon({{bx + 48, 74}, {bx + 56, 74}, {bx + 54, 82}, {bx + 50, 82}}), gold);
}

} // namespace

QImage body(TrainLook look, double scale)
{
    const double length = TrainLayout::of(look).length;
    Canvas canvas({length, bodyHeight}, scale);
    canvas.setLineCap(Qt::RoundCap);
    canvas.setLineJoin(Qt::RoundJoin);
    flatWagon(canvas);
    // The left ends of the 10 wide gaps between the cars; they must match the positions at which
    // the cars below are drawn.
    const std::vector<double> couplings
        = look == TrainLook::classic ? std::vector<double>{140, 270} : std::vector<double>{140, 290, 440};
    for (const double x : couplings)
        line(canvas, {x, 12}, {x + 10, 12}, iron, 3);
    if (look == TrainLook::classic) {
        boxCar(canvas);
    } else {
        coach(canvas, 150, elfRed, darkRed, elfGreen);
        coach(canvas, 300, elfGreen, darkGreen, gold);
    }
    locomotive(canvas, look, length);
    return canvas.takeImage();
}

// The image is a square just enclosing the wheel, with the hub in its middle, so it can be turned
// about its centre. Six spokes make it look the same after every sixth of a turn.
QImage wheel(double radius, double scale)
{
    const double r = radius;
    Canvas canvas({2 * r, 2 * r}, scale);
    const QPointF centre(r, r);
    canvas.fill(FigurePath::circle(centre, r), iron);
    canvas.fill(FigurePath::circle(centre, r - 2), elfRed);
    FigurePath spokes;
    for (int k = 0; k < 6; ++k) {
        const double angle = k * std::numbers::pi / 3;
        // Going back to the hub before each spoke keeps them separate; without it the lines would
        // run from tip to tip around the rim.
        spokes.moveTo(centre);
        spokes.lineTo(centre + QPointF(std::cos(angle), std::sin(angle)) * (r - 2));
    }
    canvas.stroke(spokes, gold, r > 10 ? 2 : 1.4);
    canvas.fill(FigurePath::circle(centre, r / 4), gold);
    return canvas.takeImage();
}

// Paints every second bulb, the even ones for parity 0 and the odd ones for parity 1. The two
// images complete each other, and showing them in turn makes the lights blink.
QImage lights(TrainLook look, int parity, double scale)
{
    const double length = TrainLayout::of(look).length;
    Canvas canvas({length, bodyHeight}, scale);
    struct String {
        double from, to, y;
    };
    // Counts bulbs across all strings, skipped ones included, so the alternation carries on from
    // string to string. The first lumo string has 13 bulbs, 0 to 12, and the second therefore
    // starts with an odd one.
    int index = 0;
    if (look == TrainLook::lumo) {
        const std::array strings{String{8, 136, 30}, String{148, 292, 89}, String{152, 288, 15}, String{298, 442, 89},
            String{302, 438, 15}, String{448, 508, 97}, String{452, 500, 15}, String{506, 572, 77}};
        for (const String& string : strings) {
            for (int k = 0; string.from + 5 + 10 * k < string.to; ++k, ++index) {
                const double x = string.from + 5 + 10 * k;
                if (index % 2 != parity)
                    continue;
                canvas.fill(FigurePath::circle({x, string.y}, 3.4), rgb(1, 0.9, 0.6, 0.35));
                canvas.fill(FigurePath::ellipse({x - 1.7, string.y - 2, 3.4, 4}), cream);
            }
        }
    } else {
        const std::array colours{rgb(1, 0.25, 0.3), rgb(1, 0.85, 0.2), rgb(0.3, 0.75, 1), rgb(0.4, 0.9, 0.45)};
        const std::array strings{String{150, 270, 85}, String{280, 338, 97}};
        for (const String& string : strings) {
            for (int k = 0; string.from + 6 + 12 * k < string.to; ++k, ++index) {
                const double x = string.from + 6 + 12 * k;
                if (index % 2 != parity)
                    continue;
                // Since the index also decides the parity, each image shows two of the four
                // colours: red and blue for parity 0, yellow and green for parity 1.
                QColor colour = colours[std::size_t(index % 4)];
                canvas.fill(FigurePath::ellipse({x - 1.9, string.y - 2.3, 3.8, 4.6}), colour);
                colour.setAlphaF(0.35F);
                canvas.fill(FigurePath::circle({x, string.y}, 3.6), colour);
            }
        }
    }
    return canvas.takeImage();
}

QImage beam(double scale)
{
    Canvas canvas({150, 90}, scale);
    // The clip must be set before the gradient is painted. It shapes the light into a cone, 10
    // high at the left and 90 at the right, where it has faded out.
    canvas.clip(FigurePath::polygon({{0, 40}, {150, 0}, {150, 90}, {0, 50}}));
    canvas.drawLinearGradient({{0, rgb(1, 0.95, 0.7, 0.55)}, {1, rgb(1, 0.95, 0.7, 0)}}, {{0, 45}, {150, 45}});
    return canvas.takeImage();
}

QImage puff(double scale)
{
    Canvas canvas({48, 48}, scale);
    const ColourStops stops{
        {0, rgb(0.98, 0.98, 1.00, 0.9)}, {0.5, rgb(0.96, 0.97, 1.00, 0.35)}, {1, rgb(0.94, 0.96, 1.00, 0)}};
    // Five overlapping soft discs give an uneven cloud. All of them end inside the 48 point
    // square, the nearest 6 from its edge, so no puff shows a straight cut.
    const std::array<std::pair<QPointF, double>, 5> blobs{
        {{{24, 24}, 13}, {{15, 21}, 9}, {{32, 20}, 9.5}, {{20, 31}, 8}, {{30, 30}, 7}}};
    for (const auto& [centre, radius] : blobs)
        canvas.drawRadialGradient(stops, {centre, 0, centre, radius});
    return canvas.takeImage();
}

QImage ember(double scale)
{
    Canvas canvas({6, 6}, scale);
    canvas.fill(FigurePath::ellipse({0.8, 0.8, 4.4, 4.4}), rgb(1, 0.62, 0.15));
    return canvas.takeImage();
}

QImage glow(double scale)
{
    Canvas canvas({70, 70}, scale);
    // The light fades to nothing at radius 35, exactly the edge of the square.
    canvas.drawRadialGradient({{0, rgb(1, 0.6, 0.2, 0.75)}, {1, rgb(1, 0.5, 0.15, 0)}}, {{35, 35}, 2, {35, 35}, 35});
    return canvas.takeImage();
}

// One layer of the fire, for j from 0 to 2: 14 by 16, 11 by 12 and 8 by 8, turning from orange to
// pale yellow as it shrinks. The clamp protects only the colour lookup, not the size.
QImage flame(int j, double scale)
{
    const double w = 14 - 3 * j;
    const double h = 16 - 4 * j;
    Canvas canvas({w, h}, scale);
    FigurePath path;
    path.moveTo({0, 0});
    path.quadTo({0.1 * w, 0.7 * h}, {w / 2, h});
    path.quadTo({0.9 * w, 0.7 * h}, {w, 0});
    path.close();
    const std::array colours{rgb(1, 0.45, 0.1, 0.95), rgb(1, 0.72, 0.2, 0.95), rgb(1, 0.95, 0.6, 0.95)};
    canvas.fill(path, colours[std::size_t(std::clamp(j, 0, 2))]);
    return canvas.takeImage();
}

QImage letter(double scale)
{
    Canvas canvas({noteWidth, noteHeight}, scale);
    // The half point inset leaves room for the outer half of the 1 point outline.
    const FigurePath paper = FigurePath::roundedRect({0.5, 0.5, 23, 16}, 2);
    canvas.fill(paper, snowWhite);
    canvas.stroke(paper, rgb(0.75, 0.78, 0.85), 1);
    FigurePath flap;
    flap.moveTo({1, 16});
    flap.lineTo({12, 8});
    flap.lineTo({23, 16});
    canvas.stroke(flap);
    // The seal comes last so that it covers the flap's tip at (12, 8).
    canvas.fill(FigurePath::ellipse({9.4, 5.9, 5.2, 5.2}), elfRed);
    return canvas.takeImage();
}

// Tells which of the two `lights` images to show. `lightsPeriod` multiplies the time, so it acts
// as the number of changes per second. Rounding down and testing against zero keep the alternation
// even for negative times, where the remainder can be -1.
int litParity(double time)
{
    return int(std::floor(lightsPeriod * time)) % 2 != 0 ? 1 : 0;
}

// The height still to fall, for a progress from 0 to 1; without a drop it is 0. It sinks from full
// height to 0 at 0.55, hops once and rests from 0.8 on. The curve is written for a fall of 110 and
// then scaled: with a `dropHeight` of 220 it starts at 220, and the hop peaks at 18 instead of 9,
// at 0.675.
double dropOffset(std::optional<double> drop, double dropHeight)
{
    if (!drop)
        return 0;
    const double p = *drop;
    double d = 0;
    if (p < 0.55)
        d = 110 * std::pow(1 - p / 0.55, 2);
    else if (p < 0.8)
        d = 9 * std::sin((p - 0.55) * 4 * std::numbers::pi);
    return d * dropHeight / 110;
}

// Shakes by up to 1.2 points either way, a little over twice a second, and is exactly 0 at a
// standstill.
double bob(bool moving, double time)
{
    return moving ? 1.2 * std::sin(14 * time) : 0;
}

} // namespace train_figure

} // namespace nivola::visitors
