/*
 * Draws parts of a snowman by handing multiples of a ball's radius to a BallFrame, which turns
 * them into canvas coordinates, so the numbers hold at any size. The arms routine first has the
 * cape drawn, then strokes the sticks over it. The star and the heart are built from a centre and
 * a size of their own instead.
 */
#include "snowman/snowman_painter.h"

#include "kit/figure/canvas.h"
#include "kit/figure/rgb.h"
#include "snowman/ball_frame.h"
#include "snowman/layer.h"

#include <cmath>

namespace nivola::snowman {

// Built on the first call and kept until the program ends, so callers may hold the reference; the
// other colour functions work alike.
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

const QColor& woodColor()
{
    static const QColor colour = rgb(0.42, 0.27, 0.15);
    return colour;
}

void drawButtons(Canvas& canvas, std::span<const double> heights, double x, double y, double r)
{
    const BallFrame ball{x, y, r};
    canvas.setFillColor(coalColor());
    // The standard heights are 0.32 apart and a button is 0.30 across, which leaves a gap of 0.02
    // of the radius; a larger button would soon touch its neighbour.
    for (const double height : heights)
        canvas.fill(ball.circle(0, height, 0.15));
}

void drawArmsBehind(
    Canvas& canvas, SnowmanLook::Arms arms, std::optional<SnowmanLook::Outfit> outfit, double x, double y, double r)
{
    const BallFrame ball{x, y, r};
    drawCapeBehind(canvas, outfit, x, y, r);

    canvas.setStrokeColor(woodColor());
    canvas.setLineWidth(ball.lineWidth(0.06, 1.5));
    canvas.setLineCap(Qt::RoundCap);
    FigurePath sticks;
    // Each twig starts 0.72 of the way from shoulder to hand.
    sticks.moveTo(ball.at(-0.55, 0.10));
    sticks.lineTo(ball.at(-1.60, 0.55));
    // For example -0.55 - 0.72 * 1.05 = -1.306 and 0.10 + 0.72 * 0.45 = 0.424. The results are
    // written out, so moving a shoulder or hand means working out its twig again.
    sticks.moveTo(ball.at(-1.306, 0.424));
    sticks.lineTo(ball.at(-1.426, 0.724));
    if (arms == SnowmanLook::Arms::waving) {
        sticks.moveTo(ball.at(0.55, 0.25));
        sticks.lineTo(ball.at(1.28, 1.42));
        sticks.moveTo(ball.at(1.0756, 1.0924));
        sticks.lineTo(ball.at(1.3556, 1.1724));
        // Two fingers fork from the raised hand, so both strokes start at the arm's end point.
        sticks.moveTo(ball.at(1.28, 1.42));
        sticks.lineTo(ball.at(1.14, 1.56));
        sticks.moveTo(ball.at(1.28, 1.42));
        sticks.lineTo(ball.at(1.44, 1.50));
    } else {
        sticks.moveTo(ball.at(0.55, 0.10));
        sticks.lineTo(ball.at(1.60, 0.55));
        sticks.moveTo(ball.at(1.306, 0.424));
        sticks.lineTo(ball.at(1.426, 0.724));
    }
    canvas.stroke(sticks);
}

void drawCapeBehind(Canvas& canvas, std::optional<SnowmanLook::Outfit> outfit, double x, double y, double r)
{
    // An empty optional compares unequal too, so without an outfit nothing is drawn.
    if (outfit != SnowmanLook::Outfit::cape)
        return;
    const BallFrame ball{x, y, r};
    FigurePath cape;
    cape.moveTo(ball.at(-0.70, 0.78));
    cape.cubicTo(ball.at(-1.12, 0.40), ball.at(-1.40, -0.40), ball.at(-1.42, -0.98));
    // The scalloped hem.
    cape.quadTo(ball.at(-1.065, -0.84), ball.at(-0.71, -0.98));
    cape.quadTo(ball.at(-0.355, -0.84), ball.at(0, -0.98));
    cape.quadTo(ball.at(0.355, -0.84), ball.at(0.71, -0.98));
    cape.quadTo(ball.at(1.065, -0.84), ball.at(1.42, -0.98));
    cape.cubicTo(ball.at(1.40, -0.40), ball.at(1.12, 0.40), ball.at(0.70, 0.78));
    cape.close();
    canvas.fill(cape, rgb(0.84, 0.14, 0.20));

    canvas.save();
    // The darker band is a plain rectangle wider than the cape; the clip cuts it to the sides and
    // scallops. Restoring afterwards keeps the clip from cutting the sticks drawn next.
    canvas.clip(cape);
    canvas.fill(FigurePath::rect(ball.rect(-1.5, 1.5, -1.0, -0.84)), rgb(0.58, 0.05, 0.12));
    canvas.restore();
}

FigurePath starPath(QPointF centre, double outerRadius)
{
    constexpr int corners = 10;
    constexpr double innerShare = 0.45;
    FigurePath star;
    for (int corner = 0; corner < corners; ++corner) {
        const double angle = pi / 2 + corner * 2 * pi / corners;
        // Even corners are the tips and odd ones the notches: with an outer radius of 10, corner 0
        // lies 10 straight up and corner 1 lies 4.5 out at 126 degrees.
        const double reach = corner % 2 == 0 ? outerRadius : innerShare * outerRadius;
        const QPointF point = centre + reach * QPointF(std::cos(angle), std::sin(angle));
        if (corner == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.close();
    return star;
}

void fillHeart(Canvas& canvas, QPointF centre, double size)
{
    const auto at = [&](double a, double b) { return centre + QPointF(a * size, b * size); };
    FigurePath heart;
    heart.moveTo(at(0, -0.5));
    heart.cubicTo(at(-0.2, -0.25), at(-0.5, -0.1), at(-0.5, 0.15));
    heart.addArc(at(-0.25, 0.18), 0.25 * size, 1.1 * pi, 0, true);
    // The left lobe ends and this one starts at (0, 0.18), which forms the notch without a gap.
    heart.addArc(at(0.25, 0.18), 0.25 * size, pi, -0.1 * pi, true);
    heart.cubicTo(at(0.5, -0.1), at(0.2, -0.25), at(0, -0.5));
    heart.close();
    canvas.fill(heart);
}

void drawCarrotNose(Canvas& canvas, double x, double y, double r)
{
    const BallFrame ball{x, y, r};
    canvas.fill(ball.polygon({{-0.02, 0.07}, {0.82, -0.08}, {-0.02, -0.10}}), rgb(0.96, 0.50, 0.12));
    FigurePath marks = ball.polyline({{0.20, 0.02}, {0.17, -0.04}});
    marks.moveTo(ball.at(0.40, -0.01));
    marks.lineTo(ball.at(0.37, -0.06));
    canvas.stroke(marks, rgb(0.72, 0.33, 0.06, 0.8), ball.lineWidth(0.025, 0.8));
}

} // namespace nivola::snowman
