/*
 * Draws a gift's box and its glow as two separate images of the same 68-point square, which lets
 * one turn while the other keeps still. box() picks one of three drawings by look; halo() only
 * asks whether the gift is an item. Shapes are filled back to front in fixed coordinates around x
 * = 34, so the order of the fills decides what covers what.
 */
#include "visitors/gift/gift_figure.h"

#include "kit/figure/canvas.h"
#include "kit/figure/figure_path.h"
#include "kit/figure/gradient.h"
#include "kit/figure/rgb.h"
#include "visitors/layer.h"

#include <cmath>
#include <numbers>

namespace nivola::visitors::gift_figure {

namespace {

const QSizeF square{Gift::size, Gift::size};

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// Ten corners, 36 degrees apart, alternate between `radius` and 0.45 of it, starting straight up
// since y points up. With radius 11, k = 0 lies 11 above the centre and k = 1 lies 4.95 from it at
// 126 degrees.
FigurePath star(QPointF centre, double radius)
{
    FigurePath path;
    for (int k = 0; k < 10; ++k) {
        const double r = k % 2 == 0 ? radius : 0.45 * radius;
        const double a = std::numbers::pi / 2 + k * std::numbers::pi / 5;
        const QPointF point = centre + QPointF(r * std::cos(a), r * std::sin(a));
        if (k == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.close();
    return path;
}

void drawPresent(Canvas& canvas)
{
    drawPresentBox(canvas,
        {.paper = rgb(0.84, 0.13, 0.17),
            .paperShade = rgb(0.64, 0.08, 0.13),
            .ribbon = rgb(0.98, 0.79, 0.28),
            .ribbonShade = rgb(0.82, 0.6, 0.16)});
}

void drawLetter(Canvas& canvas)
{
    const QColor paper = rgb(0.99, 0.99, 1);
    const QColor edge = rgb(0.74, 0.78, 0.86);
    // Together the three calls tilt the letter about (34, 4), the middle of the envelope's bottom
    // edge. Without the move back, everything drawn after them would be shifted by that point.
    canvas.translate(34, 4);
    canvas.rotate(-0.08);
    canvas.translate(-34, -4);
    const FigurePath envelope = FigurePath::roundedRect({8, 4, 52, 36}, 3);
    canvas.fill(envelope, paper);
    canvas.stroke(envelope, edge, 1.2);
    // One path holds three separate pieces, the flap's V and two short lower folds; each moveTo
    // keeps them from being joined by a line.
    FigurePath folds;
    folds.moveTo({9, 39});
    folds.lineTo({34, 22});
    folds.lineTo({59, 39});
    folds.moveTo({9, 5});
    folds.lineTo({28, 20});
    folds.moveTo({59, 5});
    folds.lineTo({40, 20});
    canvas.stroke(folds, edge, 1.2);
    canvas.fill(FigurePath::ellipse({29, 17, 10, 10}), rgb(0.84, 0.13, 0.17));
    canvas.fill(FigurePath::ellipse({31, 21, 4, 3}), withAlpha(Qt::white, 0.35));
    canvas.fill(FigurePath::roundedRect({48, 28, 8, 9}, 1), rgb(0.3, 0.6, 0.95));
}

} // namespace

void drawPresentBox(Canvas& canvas, const PresentColours& colours)
{
    canvas.fill(FigurePath::roundedRect({15, 2, 38, 30}, 3), colours.paper);
    canvas.fill(FigurePath::roundedRect({15, 2, 38, 7}, 3), colours.paperShade);
    // The lid runs from 12 to 56 and overhangs the body, 15 to 53, by 3 on each side. Painted
    // later, it also covers the body's top 2 points.
    canvas.fill(FigurePath::roundedRect({12, 30, 44, 11}, 3), colours.paper);
    canvas.fill(FigurePath::roundedRect({12, 30, 44, 3}, 1.5), colours.paperShade);
    canvas.fill(FigurePath::roundedRect({29, 2, 10, 39}, 1), colours.ribbon);
    canvas.fill(FigurePath::rect({29, 30, 10, 2}), colours.ribbonShade);
    FigurePath bow;
    bow.moveTo({34, 42});
    bow.cubicTo({29, 56}, {22, 58}, {20, 53});
    bow.cubicTo({18, 48}, {26, 43}, {34, 42});
    bow.close();
    bow.moveTo({34, 42});
    bow.cubicTo({39, 56}, {46, 58}, {48, 53});
    bow.cubicTo({50, 48}, {42, 43}, {34, 42});
    bow.close();
    canvas.fill(bow, colours.ribbon);
    // The knot comes last because it hides (34, 42), where the two loops of the bow meet.
    canvas.fill(FigurePath::ellipse({30.5, 40, 7, 7}), colours.ribbonShade);
}

void drawItemGiftBox(Canvas& canvas)
{
    const QColor purple = rgb(0.45, 0.24, 0.78);
    const QColor darkPurple = rgb(0.32, 0.14, 0.6);
    const QColor gold = rgb(0.99, 0.8, 0.3);
    const QColor darkGold = rgb(0.84, 0.6, 0.15);
    const QColor starWhite = withAlpha(rgb(1, 0.88, 0.5), 0.9);
    canvas.fill(FigurePath::roundedRect({15, 2, 38, 30}, 3), purple);
    canvas.fill(FigurePath::roundedRect({15, 2, 38, 7}, 3), darkPurple);
    for (QPointF at : {QPointF(20, 22), QPointF(46, 14), QPointF(22, 11), QPointF(47, 25)})
        canvas.fill(star(at, 2.4), starWhite);
    canvas.fill(FigurePath::roundedRect({12, 30, 44, 11}, 3), purple);
    canvas.fill(FigurePath::roundedRect({12, 30, 44, 3}, 1.5), darkPurple);
    canvas.fill(FigurePath::roundedRect({29, 2, 10, 39}, 1), gold);
    canvas.fill(FigurePath::rect({29, 30, 10, 2}), darkGold);
    // With radius 11 the star reaches from about 42 to 62, so it stands just over the lid's top at
    // 41 and stays inside the square.
    canvas.fill(star({34, 51}, 11), gold);
    canvas.fill(star({32, 53}, 3.5), withAlpha(Qt::white, 0.5));
}

QImage box(Gift::Look look, double scale)
{
    Canvas canvas(square, scale);
    switch (look) {
    case Gift::Look::gift:
        drawPresent(canvas);
        break;
    case Gift::Look::letter:
        drawLetter(canvas);
        break;
    case Gift::Look::item:
        drawItemGiftBox(canvas);
        break;
    }
    return canvas.takeImage();
}

QImage halo(Gift::Look look, double scale)
{
    const bool purple = look == Gift::Look::item;
    const QColor colour = purple ? rgb(0.75, 0.55, 1) : rgb(1, 0.86, 0.45);
    Canvas canvas(square, scale);
    // The glow fades to nothing at radius 34, exactly the distance from x = 34 to the left and
    // right edges, so it shows no hard edge at the sides.
    canvas.drawRadialGradient(
        {{0, withAlpha(colour, purple ? 0.8 : 0.75)}, {1, withAlpha(colour, 0)}}, {{34, 26}, 6, {34, 26}, 34});
    return canvas.takeImage();
}

} // namespace nivola::visitors::gift_figure
