/*
 * Paints the features the animal drawings share, straight onto the caller's canvas. Nothing is
 * kept between calls, so a feature drawn later lies over one drawn earlier.
 */
#include "decorations/animal_features.h"

#include "decorations/decoration_palette.h"
#include "decorations/drawing_kit.h"
#include "decorations/layer.h"
#include "kit/figure/rgb.h"

namespace nivola::decorations {

void fillFur(Canvas& canvas, const FigurePath& shape, const Fur& fur, double left, double right)
{
    // Both ends of the gradient lie at y 0, so the colour changes only across the shape, not up
    // it.
    fillLinear(canvas, shape, evenStops({fur[0], fur[1], fur[2]}), {left, 0}, {right, 0});
}

void drawEye(Canvas& canvas, QPointF centre)
{
    canvas.fill(FigurePath::circle(centre, 2.7), rgb(0.08, 0.07, 0.1));
    // The glint's centre is about 1.34 from the eye's, and with its radius of 0.972 it reaches
    // 2.31, still inside the 2.7 of the eye.
    canvas.fill(FigurePath::circle(centre + QPointF(0.945, 0.945), 0.972), Palette::snow());
}

void drawCheeks(Canvas& canvas, std::initializer_list<double> xs, double y)
{
    for (const double x : xs)
        canvas.fill(FigurePath::ellipse({x - 4, y - 2.5, 8, 5}), rgb(1, 0.5, 0.55, 0.5));
}

void drawScarf(Canvas& canvas, const QRectF& band, QPointF tail, const QColor& colour)
{
    canvas.fill(FigurePath::roundedRect(band, 4.5), colour);
    canvas.fill(FigurePath::roundedRect({tail.x(), tail.y(), 9, 21}, 4), colour);
    // The square-ended stripes cover heights 4 to 16 of the 21-point tail, clear of its corners of
    // radius 4, so they don't stick out past the rounding.
    for (const double stripe : {4.0, 10.0, 14.0})
        canvas.fill(FigurePath::rect({tail.x(), tail.y() + stripe, 9, 2}), Palette::snow());
}

} // namespace nivola::decorations
