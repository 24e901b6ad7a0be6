/*
 * Draws the plough's body and one wheel as separate images, in points with y up. The wheels and
 * the beacon are left out of the body's picture, so that whoever shows it can turn and blink them
 * on their own. Later fills cover earlier ones, which makes the order of the drawing calls the
 * order of depth.
 */
#include "visitors/snowplough/snowplough_figure.h"

#include "kit/figure/canvas.h"
#include "kit/figure/figure_path.h"
#include "kit/figure/rgb.h"
#include "visitors/layer.h"

namespace nivola::visitors::snowplough_figure {

namespace {

const QColor yellow = rgb(0.99, 0.77, 0.2);
const QColor darkYellow = rgb(0.86, 0.58, 0.08);
const QColor darkGrey = rgb(0.17, 0.19, 0.23);
const QColor steel = rgb(0.3, 0.33, 0.38);

void drawPlough(Canvas& canvas)
{
    canvas.fill(FigurePath::roundedRect({66, 32, 4, 14}, 1.5), darkGrey); // exhaust
    canvas.fill(FigurePath::roundedRect({4, 1, 80, 18}, 9), darkGrey); // chassis
    canvas.fill(FigurePath::roundedRect({80, 11, 16, 6}, 2), steel); // blade arm
    canvas.fill(FigurePath::roundedRect({8, 18, 74, 15}, 4), yellow);
    canvas.fill(FigurePath::roundedRect({8, 18, 74, 3}, 1.5), darkYellow);
    canvas.fill(FigurePath::roundedRect({20, 32, 42, 26}, 6), yellow); // cab
    canvas.fill(FigurePath::roundedRect({18, 56, 46, 4}, 2), darkGrey); // roof

    // The clip holds the sky gradient and the slanted glint inside the window's rounded corners;
    // `restore` lifts it again for the blade.
    canvas.save();
    canvas.clip(FigurePath::roundedRect({26, 37, 30, 16}, 3));
    canvas.drawLinearGradient({{0, rgb(0.8, 0.93, 1)}, {1, rgb(0.47, 0.68, 0.9)}}, {{0, 53}, {0, 37}});
    canvas.fill(FigurePath::polygon({{32, 53}, {40, 53}, {31, 37}, {26, 37}}), rgb(1, 1, 1, 0.45));
    canvas.restore();

    FigurePath blade;
    blade.moveTo({94, 0});
    blade.lineTo({110, 0});
    blade.quadTo({99, 16}, {107, 38});
    blade.lineTo({97, 36});
    blade.close();
    canvas.save();
    canvas.clip(blade);
    canvas.drawLinearGradient({{0, rgb(0.86, 0.9, 0.95)}, {1, rgb(0.55, 0.62, 0.72)}}, {{96, 0}, {110, 0}});
    canvas.restore();
    // Stroked after the clip is lifted, or the outer half of the outline would be cut away.
    canvas.stroke(blade, rgb(0.3, 0.35, 0.42), 1);
    canvas.fill(FigurePath::roundedRect({95, 0, 15, 2.5}, 1), rgb(0.9, 0.3, 0.2)); // blade edge
}

void drawWheel(Canvas& canvas)
{
    canvas.fill(FigurePath::ellipse({0.5, 0.5, 13, 13}), rgb(0.74, 0.77, 0.82));
    // Three spokes, 120 degrees apart and 5.5 long from the middle (7, 7): the second ends at 7 −
    // 5.5 × 0.5 = 4.25 and 7 + 5.5 × 0.866 = 11.763.
    for (const QPointF end : {QPointF(12.5, 7), QPointF(4.25, 11.7631), QPointF(4.25, 2.23686)})
        canvas.stroke(FigurePath::line({7, 7}, end), steel, 1.4);
    canvas.fill(FigurePath::ellipse({5, 5, 4, 4}), rgb(0.25, 0.27, 0.31));
}

} // namespace

QImage plough(double scale)
{
    Canvas canvas(QSizeF(width, height), scale);
    drawPlough(canvas);
    return canvas.takeImage();
}

QImage wheel(double scale)
{
    Canvas canvas(QSizeF(wheelSize, wheelSize), scale);
    drawWheel(canvas);
    return canvas.takeImage();
}

} // namespace nivola::visitors::snowplough_figure
