/*
 * Paints three animals from fixed coordinates with y pointing up, their paired parts mirrored
 * about a vertical line: x = 38 for the penguin, 42 for the koala and 44 for the bear. Order gives
 * the depth: the head is painted after the body and covers its top, and clothing goes over both.
 * Highlights on paired parts are shifted the same way on both sides instead of being mirrored, as
 * if lit from one direction.
 */
#include "decorations/animal_decorations.h"
#include "decorations/animal_features.h"
#include "decorations/decoration_palette.h"
#include "decorations/drawing_kit.h"
#include "decorations/layer.h"
#include "kit/figure/rgb.h"

#include <cmath>
#include <numbers>

// The penguin, the koala and the polar bear.

namespace nivola::decorations {

void drawPenguin(Canvas& canvas)
{
    const Fur plumage{rgb(0.08, 0.09, 0.14), rgb(0.22, 0.24, 0.32), rgb(0.08, 0.09, 0.14)};
    const QColor orange = rgb(1, 0.6, 0.12);
    canvas.fill(FigurePath::ellipse({22, 1, 16, 8}), orange);
    canvas.fill(FigurePath::ellipse({42, 1, 16, 8}), orange);
    const QColor flipper = rgb(0.12, 0.13, 0.2);
    // Most of the flipper lies below its pivot, so -0.35 swings the lower end outwards to the
    // left. The body, painted next, covers the inner side.
    turnedAt(canvas, {13, 34}, -0.35, [&] { canvas.fill(FigurePath::ellipse({-5, -18, 10, 30}), flipper); });
    turnedAt(canvas, {63, 34}, 0.35, [&] { canvas.fill(FigurePath::ellipse({-5, -18, 10, 30}), flipper); });
    // The last two numbers are the shape's left and right sides, here 12 and 12 + 52, and have to
    // follow when the ellipse changes.
    fillFur(canvas, FigurePath::ellipse({12, 4, 52, 62}), plumage, 12, 64);
    fillRadial(canvas, FigurePath::ellipse({20, 6, 36, 50}), evenStops({Palette::snow(), rgb(0.86, 0.88, 0.94)}),
        {34, 36}, {38, 30}, 28);
    fillFur(canvas, FigurePath::ellipse({16, 44, 44, 40}), plumage, 16, 60);
    canvas.fill(FigurePath::ellipse({22, 48, 32, 26}), Palette::snow());
    for (const double x : {28.0, 42.0}) {
        canvas.fill(FigurePath::ellipse({x, 61, 6, 6}), rgb(0.08, 0.08, 0.12));
        canvas.fill(FigurePath::ellipse({x + 3, 64, 2, 2}), Palette::snow());
    }
    canvas.fill(FigurePath::ellipse({28, 58, 4, 3}), rgb(1, 0.5, 0.55, 0.6));
    canvas.fill(FigurePath::ellipse({44, 58, 4, 3}), rgb(1, 0.5, 0.55, 0.6));
    canvas.fill(FigurePath::polygon({{33, 60}, {43, 60}, {38, 53}}), orange);
    drawScarf(canvas, {16, 43, 44, 9}, {44, 26}, Palette::red());

    FigurePath dome;
    // The curve peaks at 76 + 0.75 * 22 = 92.5, and the pompom is centred there, at 93. The band
    // from 72 to 81 hides the dome's flat base.
    dome.moveTo({18, 76});
    dome.cubicTo({20, 98}, {56, 98}, {58, 76});
    dome.close();
    fillLinear(canvas, dome, Palette::atSheenStops(Palette::redSheen()), {18, 0}, {58, 0});
    canvas.fill(FigurePath::roundedRect({16, 72, 44, 9}, 4.5), Palette::snow());
    canvas.fill(FigurePath::ellipse({32.5, 87.5, 11, 11}), Palette::snow());
}

void drawKoala(Canvas& canvas)
{
    const Fur fur{rgb(0.44, 0.46, 0.52), rgb(0.67, 0.69, 0.75), rgb(0.44, 0.46, 0.52)};
    const QColor limb = rgb(0.5, 0.52, 0.58);
    canvas.fill(FigurePath::ellipse({20, 1, 18, 10}), rgb(0.36, 0.37, 0.42));
    canvas.fill(FigurePath::ellipse({46, 1, 18, 10}), rgb(0.36, 0.37, 0.42));
    fillFur(canvas, FigurePath::ellipse({14, 4, 56, 52}), fur, 14, 70);
    canvas.fill(FigurePath::ellipse({25, 8, 34, 34}), rgb(0.86, 0.86, 0.9));
    // `side` mirrors arm and ear about x = 42, which puts the ears' centres at 15 and 69. The head
    // is painted after the loop so that it covers their inner edges.
    for (const double side : {-1.0, 1.0}) {
        turnedAt(canvas, {42 + 23 * side, 28}, 0.25 * side, [&] {
            canvas.fill(FigurePath::ellipse({-6, -14, 12, 26}), limb);
        });
        const double c = 42 + 27 * side;
        fillRadial(canvas, FigurePath::ellipse({c - 16, 66, 32, 30}), evenStops({rgb(0.72, 0.74, 0.8), limb}),
            {c - 3, 87}, {c, 81}, 17);
        drawPuffBall(canvas, {c, 81}, 8, 3.4, 8, 8, rgb(0.93, 0.92, 0.95));
    }
    fillFur(canvas, FigurePath::ellipse({16, 44, 52, 44}), fur, 16, 68);
    drawCheeks(canvas, {25, 59}, 57);
    drawEye(canvas, {28, 68});
    drawEye(canvas, {56, 68});
    fillRadial(canvas, FigurePath::roundedRect({35, 51, 14, 21}, 7),
        evenStops({rgb(0.4, 0.38, 0.44), rgb(0.13, 0.12, 0.16)}), {39, 67}, {42, 61}, 12);
    canvas.fill(FigurePath::roundedRect({38, 62, 3, 7}, 1.5), rgb(1, 1, 1, 0.4));
    drawScarf(canvas, {18, 40, 48, 9}, {27, 23}, rgb(0.16, 0.56, 0.3));
    scaledAt(canvas, {66, 91}, 0.42, [&] { drawHollySprig(canvas); });
}

void drawPolarBear(Canvas& canvas)
{
    const Fur fur{rgb(0.8, 0.84, 0.91), rgb(0.99, 0.99, 1), rgb(0.8, 0.84, 0.91)};
    const QColor outline = rgb(0.62, 0.68, 0.8, 0.8);
    const QColor pad = rgb(0.32, 0.31, 0.38);
    // The outline sets pale parts apart where they overlap. `left` and `right` count in the frame
    // in force at the call, so an arm inside turnedAt passes -7 and 7, not its place on the
    // canvas.
    const auto furred = [&](const FigurePath& shape, double left, double right) {
        fillFur(canvas, shape, fur, left, right);
        canvas.stroke(shape, outline, 1);
    };
    furred(FigurePath::ellipse({14, 6, 60, 56}), 14, 74);
    canvas.fill(FigurePath::ellipse({27, 14, 34, 34}), rgb(1, 1, 1, 0.7));
    for (const double side : {-1.0, 1.0})
        turnedAt(canvas, {44 + 24 * side, 32}, 0.3 * side, [&] {
            furred(FigurePath::ellipse({-7, -15, 14, 30}), -7, 7);
        });
    for (const double x : {27.0, 61.0}) {
        const FigurePath foot = FigurePath::ellipse({x - 13, 2, 26, 21});
        fillRadial(canvas, foot, evenStops({Palette::snow(), rgb(0.84, 0.87, 0.93)}), {x - 3, 15}, {x, 12}, 15);
        canvas.stroke(foot, outline, 1);
        canvas.fill(FigurePath::ellipse({x - 6.5, 5, 13, 9.5}), pad);
        for (const double toe : {-6.5, 0.0, 6.5})
            canvas.fill(FigurePath::circle({x + toe, 17.5}, 2.5), pad);
    }
    furred(FigurePath::ellipse({18, 46, 52, 42}), 18, 70);
    const FigurePath muzzle = FigurePath::ellipse({32, 50, 24, 17});
    canvas.fill(muzzle, Palette::snow());
    canvas.stroke(muzzle, outline, 0.8);
    drawCheeks(canvas, {27, 61}, 61);
    drawEye(canvas, {34, 70});
    drawEye(canvas, {54, 70});
    fillRadial(canvas, FigurePath::ellipse({38.5, 59, 11, 8}), evenStops({rgb(0.4, 0.38, 0.46), rgb(0.1, 0.1, 0.14)}),
        {42, 65}, {44, 63}, 6);
    // One path with a second moveTo: a line down from the nose, then two curves that meet at its
    // lower end, (44, 56).
    FigurePath mouth;
    mouth.moveTo({44, 59});
    mouth.lineTo({44, 56});
    mouth.moveTo({39.5, 56});
    mouth.quadTo({41.7, 53.5}, {44, 56});
    mouth.quadTo({46.3, 53.5}, {48.5, 56});
    canvas.stroke(mouth, rgb(0.2, 0.2, 0.26), 1.2);

    FigurePath band;
    // The arc stops 0.2 radians short of level on both sides, at about (68.5, 75) and (19.5, 75),
    // where the muffs painted later cover its ends.
    band.addArc({44, 70}, 25, 0.2, std::numbers::pi - 0.2, false);
    canvas.stroke(band, Palette::darkRed(), 5);
    // Half as wide as the stroke beneath, which leaves a dark edge of 1.25 on each side.
    canvas.stroke(band, Palette::red(), 2.5);
    const ColourStops muffShine{{0, Palette::lightRed()}, {0.45, Palette::red()}, {1, Palette::darkRed()}};
    for (const double side : {-1.0, 1.0}) {
        const QPointF c(44 + 25 * side, 73);
        // Nine tufts 40 degrees apart close the ring: neighbouring centres lie about 5.5 apart,
        // less than a tuft's diameter of 7.2. The disc of radius 9 painted next covers their inner
        // parts.
        for (int k = 0; k < 9; ++k) {
            const double angle = k * 40 * std::numbers::pi / 180;
            canvas.fill(FigurePath::circle(c + 8 * QPointF(std::cos(angle), std::sin(angle)), 3.6), Palette::red());
        }
        fillRadial(canvas, FigurePath::ellipse({c.x() - 9, 64, 18, 18}), muffShine, {c.x() - 3, 77}, c, 11);
    }
}

} // namespace nivola::decorations
