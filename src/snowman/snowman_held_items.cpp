// drawArms: the mittens or what the snowman holds, at the stick arms' hands, (±1.60, 0.55).

#include "kit/figure/canvas.h"
#include "kit/figure/rgb.h"
#include "snowman/ball_frame.h"
#include "snowman/layer.h"
#include "snowman/snowman_painter.h"

#include <cmath>

namespace nivola::snowman {

namespace {

// Every x is multiplied by side, so one set of numbers gives both mittens; the hand and its thumb
// share a colour and merge into one shape.
void drawMittens(Canvas& canvas, const BallFrame& ball)
{
    for (const double side : {-1.0, 1.0}) {
        canvas.fill(FigurePath::ellipse(ball.ellipse(side * 1.58, 0.61, 0.32, 0.36)), redColor());
        // The thumb points towards the body.
        canvas.fill(FigurePath::ellipse(ball.ellipse(side * 1.42, 0.61, 0.20, 0.16)), redColor());
        // The cuff goes last: it reaches from 0.35 to 0.49 and hides the mitten's lowest part,
        // which ends at 0.61 - 0.18 = 0.43.
        canvas.fill(
            FigurePath::roundedRect(ball.rect(side * 1.75, side * 1.41, 0.35, 0.49), ball.size(0.05)), snowColor());
    }
}

void drawBroom(Canvas& canvas, const BallFrame& ball)
{
    canvas.setLineCap(Qt::RoundCap);
    canvas.stroke(ball.polyline({{1.55, 1.35}, {1.55, -0.50}}), rgb(0.72, 0.52, 0.30), ball.lineWidth(0.07, 1.5));
    canvas.fill(ball.polygon({{1.45, -0.50}, {1.65, -0.50}, {1.74, -1.05}, {1.36, -1.05}}), rgb(0.92, 0.76, 0.36));
    FigurePath bristles;
    // Neighbouring bristles start 0.055 apart and end 0.10 apart, so they fan out with the head,
    // which widens from 0.20 to 0.38.
    for (const auto& [top, bottom] : {std::pair{1.47, 1.40}, {1.525, 1.50}, {1.58, 1.60}, {1.635, 1.70}}) {
        bristles.moveTo(ball.at(top, -0.60));
        bristles.lineTo(ball.at(bottom, -1.02));
    }
    canvas.stroke(bristles, rgb(0.72, 0.55, 0.20, 0.8), ball.lineWidth(0.025, 0.6));
    // Drawn last, the band covers the joint where the handle's round end meets the head, and stops
    // at -0.60, where the bristles begin.
    canvas.fill(FigurePath::rect(ball.rect(1.44, 1.66, -0.60, -0.50)), redColor());
}

void drawCandyCane(Canvas& canvas, const BallFrame& ball)
{
    // From the lower end up, so the stripes start there.
    FigurePath cane = ball.polyline({{1.60, -0.45}, {1.60, 1.08}});
    // The stem ends at x = 1.60, which is the arc's angle 0 (1.42 + 0.18). The half turn over the
    // top ends at 1.42 - 0.18 = 1.24, where the short straight tip goes down, so the path has no
    // jump.
    cane.addArc(ball.at(1.42, 1.08), ball.size(0.18), 0, pi, false);
    cane.lineTo(ball.at(1.24, 0.95));
    const double width = ball.lineWidth(0.13, 2);
    canvas.setLineCap(Qt::RoundCap);
    canvas.stroke(cane, snowColor(), width);
    const double stripe = ball.lineWidth(0.10, 1.5);
    // The solid white cane shows through the gaps between the red dashes. Flat ends keep those
    // gaps open: round ones would add half the width, 0.065, at both ends of a dash and close the
    // 0.10 between them.
    canvas.setLineCap(Qt::FlatCap);
    canvas.setLineDash(0, {stripe, stripe});
    canvas.stroke(cane, redColor(), width);
    // Without this, later strokes on the same canvas would be dashed as well.
    canvas.clearLineDash();
}

void drawCocoa(Canvas& canvas, const BallFrame& ball)
{
    FigurePath steam;
    for (const double shift : {0.0, 0.14}) {
        // The two control points pull right, then left, which makes each wisp an S; shift only
        // moves the second one 0.14 along.
        steam.moveTo(ball.at(1.42 + shift, 0.84));
        steam.cubicTo(ball.at(1.50 + shift, 0.96), ball.at(1.34 + shift, 1.10), ball.at(1.42 + shift, 1.24));
    }
    canvas.stroke(steam, rgb(1, 1, 1, 0.75), ball.lineWidth(0.035, 0.8));
    const QColor mug = rgb(0.85, 0.20, 0.25);
    canvas.setLineWidth(ball.lineWidth(0.05, 1));
    canvas.setStrokeColor(mug);
    // The handle is a ring centred on the mug's left edge, x = 1.30. The mug painted next covers
    // its right half, so this order matters.
    canvas.strokeEllipse(ball.ellipse(1.30, 0.60, 0.16, 0.20));
    canvas.fill(FigurePath::roundedRect(ball.rect(1.30, 1.66, 0.40, 0.80), ball.size(0.05)), mug);
    canvas.fill(FigurePath::ellipse(ball.ellipse(1.48, 0.79, 0.32, 0.10)), rgb(0.42, 0.24, 0.12));
    canvas.fill(FigurePath::rect(ball.rect(1.30, 1.66, 0.52, 0.58)), snowColor());
}

void drawGift(Canvas& canvas, const BallFrame& ball)
{
    canvas.fill(FigurePath::rect(ball.rect(1.26, 1.70, 0.38, 0.80)), rgb(0.16, 0.60, 0.36));
    canvas.setFillColor(redColor());
    canvas.fillRect(ball.rect(1.44, 1.52, 0.38, 0.80));
    canvas.fillRect(ball.rect(1.26, 1.70, 0.55, 0.63));
    FigurePath bow;
    // The loops are 0.18 wide with centres 0.18 apart, so they touch at x = 1.48 above the ribbon,
    // and their lower edge, 0.87 - 0.07, rests on the box.
    bow.addEllipse(ball.ellipse(1.39, 0.87, 0.18, 0.14));
    bow.addEllipse(ball.ellipse(1.57, 0.87, 0.18, 0.14));
    canvas.stroke(bow, redColor(), ball.lineWidth(0.06, 1));
}

void drawFlowers(Canvas& canvas, const BallFrame& ball)
{
    struct Flower {
        QPointF centre;
        QColor petals;
    };
    const Flower flowers[]{
        {{1.42, 1.02}, rgb(1.0, 0.45, 0.65)},
        {{1.62, 0.94}, rgb(1.0, 0.82, 0.25)},
        {{1.52, 1.22}, rgb(0.90, 0.20, 0.30)},
    };
    FigurePath stems;
    for (const Flower& flower : flowers) {
        // The stems share one foot inside the pale wrapper, which is filled last and hides it.
        stems.moveTo(ball.at(1.58, 0.50));
        stems.lineTo(ball.at(flower.centre.x(), flower.centre.y()));
    }
    canvas.stroke(stems, rgb(0.20, 0.55, 0.25), ball.lineWidth(0.04, 1));

    constexpr int petals = 5;
    constexpr double petalReach = 0.07;
    for (const Flower& flower : flowers) {
        canvas.setFillColor(flower.petals);
        for (int petal = 0; petal < petals; ++petal) {
            const double angle = petal * 2 * pi / petals;
            // The offset is in ball units, added before the frame scales it. Petals sit 72 degrees
            // apart: petal 0 of the first flower is centred at (1.49, 1.02).
            const QPointF centre = flower.centre + petalReach * QPointF(std::cos(angle), std::sin(angle));
            canvas.fill(ball.circle(centre.x(), centre.y(), 0.12));
        }
        canvas.fill(ball.circle(flower.centre.x(), flower.centre.y(), 0.08), rgb(1.0, 0.95, 0.60));
    }
    canvas.fill(ball.polygon({{1.42, 0.72}, {1.74, 0.72}, {1.60, 0.36}}), rgb(0.98, 0.85, 0.90));
}

void drawSnowballs(Canvas& canvas, const BallFrame& ball)
{
    const QColor snow = rgb(0.97, 0.98, 1.0);
    const QColor outline = rgb(0.45, 0.53, 0.66, 0.6);
    const double outlineWidth = ball.lineWidth(0.03, 0.7);
    const FigurePath right = ball.circle(1.60, 0.66, 0.40);
    canvas.fill(right, snow);
    canvas.stroke(right, outline, outlineWidth);
    canvas.fill(FigurePath::ellipse(ball.ellipse(1.63, 0.54, 0.26, 0.12)), rgb(0.72, 0.78, 0.89, 0.6));
    const FigurePath left = ball.circle(-1.60, 0.60, 0.26);
    canvas.fill(left, snow);
    canvas.stroke(left, outline, outlineWidth);
}

void drawLantern(Canvas& canvas, const BallFrame& ball)
{
    // The glow first, so it lies under the lantern and over the ball.
    const QPointF glowCentre = ball.at(1.56, 0.12);
    // Both circles share a centre, and the outer stop is fully transparent, so the light fades out
    // without a visible edge.
    canvas.drawRadialGradient(
        {{0, rgb(1.0, 0.85, 0.40, 0.6)}, {1, rgb(1.0, 0.80, 0.30, 0)}}, {glowCentre, 0, glowCentre, ball.size(0.5)});

    const QColor iron = rgb(0.20, 0.20, 0.24);
    FigurePath hook = ball.polyline({{1.56, 0.56}, {1.56, 0.44}});
    hook.addEllipse(ball.ellipse(1.56, 0.45, 0.12, 0.10));
    canvas.stroke(hook, iron, ball.lineWidth(0.04, 0.8));
    canvas.fill(FigurePath::rect(ball.rect(1.42, 1.70, -0.12, 0.30)), rgb(1.0, 0.86, 0.45));
    canvas.fill(FigurePath::ellipse(ball.ellipse(1.56, 0.08, 0.12, 0.20)), rgb(1.0, 0.98, 0.80));
    canvas.fill(ball.polygon({{1.38, 0.30}, {1.74, 0.30}, {1.56, 0.42}}), iron);
    // fillRect takes no colour, so the base and the two posts rely on iron still being the current
    // fill colour after the roof.
    canvas.fillRect(ball.rect(1.40, 1.72, -0.18, -0.10));
    canvas.fillRect(ball.rect(1.42, 1.46, -0.12, 0.30));
    canvas.fillRect(ball.rect(1.66, 1.70, -0.12, 0.30));
}

void drawBalloon(Canvas& canvas, const BallFrame& ball)
{
    FigurePath string;
    string.moveTo(ball.at(1.58, 0.56));
    string.cubicTo(ball.at(1.46, 0.76), ball.at(1.40, 0.92), ball.at(1.28, 1.12));
    canvas.stroke(string, rgb(0.40, 0.40, 0.45), ball.lineWidth(0.025, 0.6));
    const QColor red = rgb(0.92, 0.16, 0.24);
    canvas.fill(FigurePath::ellipse(ball.ellipse(1.29, 1.43, 0.54, 0.62)), red);
    // The string stops at 1.12, level with the balloon's bottom (1.43 - 0.31); this knot, 1.06 to
    // 1.14, covers the join.
    canvas.fill(ball.polygon({{1.24, 1.14}, {1.34, 1.14}, {1.29, 1.06}}), red);
    canvas.fill(FigurePath::ellipse(ball.ellipse(1.18, 1.53, 0.12, 0.18)), rgb(1, 1, 1, 0.55));
}

void drawWand(Canvas& canvas, const BallFrame& ball)
{
    canvas.setLineCap(Qt::RoundCap);
    canvas.stroke(ball.polyline({{1.60, 0.50}, {1.34, 1.24}}), rgb(0.36, 0.22, 0.50), ball.lineWidth(0.06, 1.2));
    // This centre is already a canvas point, unlike the sparkles below, which stay in ball units
    // until ball.circle converts them.
    const QPointF star = ball.at(1.32, 1.38);
    canvas.fill(starPath(star, ball.size(0.30)), goldColor());
    canvas.fill(starPath(star, ball.size(0.12)), rgb(1.0, 0.96, 0.70));
    canvas.setFillColor(rgb(1.0, 0.92, 0.50));
    for (const QPointF sparkle : {QPointF(1.00, 1.50), QPointF(1.66, 1.62), QPointF(1.66, 1.18), QPointF(1.10, 1.18)})
        canvas.fill(ball.circle(sparkle.x(), sparkle.y(), 0.07));
}

} // namespace

// Items are given in radii from the ball's centre (x, y), so they scale with it. The switch names
// each case of the enumeration and has no default, which lets a compiler warn when a new one is
// left out.
void drawArms(Canvas& canvas, SnowmanLook::Arms arms, double x, double y, double r)
{
    const BallFrame ball{x, y, r};
    switch (arms) {
    case SnowmanLook::Arms::sticks:
    case SnowmanLook::Arms::waving:
        return;
    case SnowmanLook::Arms::mittens:
        return drawMittens(canvas, ball);
    case SnowmanLook::Arms::broom:
        return drawBroom(canvas, ball);
    case SnowmanLook::Arms::candyCane:
        return drawCandyCane(canvas, ball);
    case SnowmanLook::Arms::cocoa:
        return drawCocoa(canvas, ball);
    case SnowmanLook::Arms::gift:
        return drawGift(canvas, ball);
    case SnowmanLook::Arms::flowers:
        return drawFlowers(canvas, ball);
    case SnowmanLook::Arms::snowball:
        return drawSnowballs(canvas, ball);
    case SnowmanLook::Arms::lantern:
        return drawLantern(canvas, ball);
    case SnowmanLook::Arms::balloon:
        return drawBalloon(canvas, ball);
    case SnowmanLook::Arms::wand:
        return drawWand(canvas, ball);
    }
}

} // namespace nivola::snowman
