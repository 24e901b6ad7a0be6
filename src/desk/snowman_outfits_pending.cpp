// Stand-ins for the painter's shared colours and buttons until the painter's own definitions
// land; deleted then.
#include "desk/snowman_painter.h"

#include "kit/figure/canvas.h"
#include "kit/figure/rgb.h"

namespace nivola {

const QColor& coalColor()
{
    static const QColor colour = rgb(0.13, 0.13, 0.16);
    return colour;
}

const QColor& redColor()
{
    static const QColor colour = rgb(0.84, 0.16, 0.20);
    return colour;
}

const QColor& snowColor()
{
    static const QColor colour = rgb(0.98, 0.98, 1.00);
    return colour;
}

const QColor& goldColor()
{
    static const QColor colour = rgb(0.98, 0.76, 0.20);
    return colour;
}

void drawButtons(Canvas& canvas, std::span<const double> heights, double x, double y, double r)
{
    canvas.setFillColor(coalColor());
    for (const double height : heights)
        canvas.fill(FigurePath::circle(QPointF(x, y + height * r), 0.075 * r));
}

} // namespace nivola
