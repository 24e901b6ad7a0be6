// drawFace: the twelve faces, turned a little to the viewer's right (the right eye sits higher
// and the nose points right).

#include "kit/figure/canvas.h"
#include "kit/figure/rgb.h"
#include "snowman/ball_frame.h"
#include "snowman/layer.h"
#include "snowman/snowman_painter.h"

#include <array>
#include <cmath>
#include <span>

namespace nivola::snowman {

namespace {

// Positions are in radii from the ball's centre, heights counted upwards, so one set of numbers
// fits balls of different sizes. The right eye's extra 0.03 of height returns in the happy arcs,
// the grumpy brows and the squints.
constexpr QPointF leftEye(-0.30, 0.22);
constexpr QPointF rightEye(0.16, 0.25);
constexpr double dotDiameter = 0.09;
// Lowest at the middle dot and higher at both ends, which makes it a smile. Its middle lies near
// -0.04 rather than 0, the line the moustache is mirrored about.
constexpr std::array<QPointF, 5> smileDots{
    {{-0.366, -0.279}, {-0.217, -0.370}, {-0.041, -0.400}, {0.134, -0.363}, {0.279, -0.266}}};
// Right to left.
constexpr std::array<QPointF, 5> frownDots{
    {{0.279, -0.416}, {0.134, -0.346}, {-0.041, -0.320}, {-0.217, -0.341}, {-0.366, -0.407}}};
// Keeps the smile's end dots but has none in the middle: the gap from -0.160 to 0.078 lies below
// where the moustache halves meet.
constexpr std::array<QPointF, 4> moustacheDots{{{-0.366, -0.279}, {-0.160, -0.387}, {0.078, -0.383}, {0.279, -0.266}}};

QColor tonguePink()
{
    return rgb(0.95, 0.42, 0.45);
}

void fillDots(Canvas& canvas, const BallFrame& ball, std::span<const QPointF> centres, double diameter)
{
    // The colour is whatever the canvas fills with at the moment, so callers set it first.
    for (const QPointF centre : centres)
        canvas.fill(ball.circle(centre.x(), centre.y(), diameter));
}

void drawEyes(Canvas& canvas, const BallFrame& ball, double diameter)
{
    // Coal stays set afterwards; drawGrumpy and drawMustache count on it for the mouth dots they
    // draw next.
    canvas.setFillColor(coalColor());
    fillDots(canvas, ball, std::array{leftEye, rightEye}, diameter);
}

void drawStandardEyes(Canvas& canvas, const BallFrame& ball)
{
    drawEyes(canvas, ball, 0.17);
}

void drawSmile(Canvas& canvas, const BallFrame& ball)
{
    // Set here because drawLove arrives with the red of its hearts still in place.
    canvas.setFillColor(coalColor());
    fillDots(canvas, ball, smileDots, dotDiameter);
}

void drawCheeks(Canvas& canvas, const BallFrame& ball)
{
    // This translucent pink stays set, so whatever is filled later has to bring its own colour, as
    // drawOpenMouth does.
    canvas.setFillColor(rgb(1.0, 0.45, 0.55, 0.45));
    canvas.fill(FigurePath::ellipse(ball.ellipse(-0.52, -0.07, 0.28, 0.18)));
    canvas.fill(FigurePath::ellipse(ball.ellipse(0.47, -0.035, 0.26, 0.17)));
}

// The lower edge sags to `depth` (a y in radii) between the corners of the straight top edge.
void drawOpenMouth(Canvas& canvas, const BallFrame& ball, double depth)
{
    FigurePath mouth;
    mouth.moveTo(ball.at(-0.42, -0.20));
    // Both control points lie at the depth, and the curve turns before reaching it: a depth of
    // -0.62 puts its lowest point at 0.25 × -0.20 + 0.75 × -0.62 = -0.515.
    mouth.cubicTo(ball.at(-0.36, depth), ball.at(0.18, depth), ball.at(0.24, -0.20));
    mouth.close();
    canvas.fill(mouth, coalColor());
}

// Arcs of `radius` about centres (a, b) from `start` to `end` anticlockwise, each stroked by itself.
void strokeArcs(
    Canvas& canvas, const BallFrame& ball, std::array<QPointF, 2> centres, double radius, double start, double end)
{
    // Colour and width come from the canvas; callers wanting something other than drawFace's
    // defaults set them beforehand.
    for (const QPointF centre : centres) {
        FigurePath arc;
        arc.addArc(ball.at(centre.x(), centre.y()), ball.size(radius), start, end, false);
        canvas.stroke(arc);
    }
}

FigurePath quadCurve(const BallFrame& ball, QPointF from, QPointF control, QPointF to)
{
    FigurePath curve;
    curve.moveTo(ball.at(from.x(), from.y()));
    // The curve only leans towards its control point: the cool face's mouth, controlled at -0.42,
    // passes 0.25 × -0.30 + 0.5 × -0.42 + 0.25 × -0.20 = -0.335 halfway along.
    curve.quadTo(ball.at(control.x(), control.y()), ball.at(to.x(), to.y()));
    return curve;
}

void drawHappy(Canvas& canvas, const BallFrame& ball)
{
    // Going anticlockwise from 0.2 to pi - 0.2 passes over the top, so each eye is an upward arch
    // of about 157 degrees.
    strokeArcs(canvas, ball, {{{-0.30, 0.18}, {0.16, 0.21}}}, 0.10, 0.2, pi - 0.2);
    drawCheeks(canvas, ball);
    drawOpenMouth(canvas, ball, -0.62);
    canvas.fill(FigurePath::ellipse(ball.ellipse(-0.08, -0.415, 0.24, 0.11)), tonguePink());
}

void drawWink(Canvas& canvas, const BallFrame& ball)
{
    canvas.setFillColor(coalColor());
    canvas.fill(ball.circle(leftEye.x(), leftEye.y(), 0.17));
    // The closed eye is a chevron with its tip to the right, stroked in the colour and width
    // drawFace set.
    canvas.stroke(ball.polyline({{0.05, 0.31}, {0.20, 0.25}, {0.05, 0.19}}));
    drawSmile(canvas, ball);
    drawCheeks(canvas, ball);
}

void drawCool(Canvas& canvas, const BallFrame& ball)
{
    const QColor glass = rgb(0.08, 0.08, 0.11);
    const double corner = ball.size(0.08);
    FigurePath glasses;
    glasses.addRoundedRect(ball.rect(-0.49, -0.11, 0.09, 0.34), corner);
    glasses.addRoundedRect(ball.rect(-0.03, 0.35, 0.12, 0.37), corner);
    canvas.fill(glasses, glass);
    // The bridge starts at -0.12 and ends at -0.02, just inside the lens edges at -0.11 and -0.03,
    // so no gap shows. Only the left lens gets a side piece, since the head is turned to the
    // right.
    FigurePath frame = ball.polyline({{-0.12, 0.28}, {-0.02, 0.31}});
    frame.moveTo(ball.at(-0.48, 0.28));
    frame.lineTo(ball.at(-0.82, 0.32));
    canvas.stroke(frame, glass, ball.lineWidth(0.05, 1));
    FigurePath glints = ball.polyline({{-0.41, 0.27}, {-0.33, 0.18}});
    glints.moveTo(ball.at(0.05, 0.30));
    glints.lineTo(ball.at(0.13, 0.21));
    canvas.stroke(glints, rgb(1, 1, 1, 0.55), ball.lineWidth(0.03, 0.6));
    canvas.stroke(quadCurve(ball, {-0.36, -0.30}, {-0.05, -0.42}, {0.18, -0.20}), coalColor(), ball.lineWidth(0.06, 1));
}

void drawSurprised(Canvas& canvas, const BallFrame& ball)
{
    drawEyes(canvas, ball, 0.22);
    // The glints must follow the eyes to lie on top of them. Each sits 0.035 to the right of its
    // eye's centre and 0.04 above it.
    canvas.setFillColor(snowColor());
    fillDots(canvas, ball, std::array{QPointF(-0.265, 0.26), QPointF(0.195, 0.29)}, 0.07);
    canvas.setLineWidth(ball.lineWidth(0.045, 1));
    strokeArcs(canvas, ball, {{{-0.30, 0.30}, {0.16, 0.33}}}, 0.17, 0.2, pi - 0.2);
    // The brows above used a thinner line. The mouth is only stroked, so the snow shows inside its
    // ring.
    canvas.setLineWidth(ball.lineWidth(0.07, 1.2));
    canvas.strokeEllipse(ball.ellipse(-0.10, -0.37, 0.20, 0.26));
}

void drawSleepy(Canvas& canvas, const BallFrame& ball)
{
    // These angles pass through the bottom of the circle, so the lids hang down where the happy
    // face's arch up.
    strokeArcs(canvas, ball, {{{-0.30, 0.25}, {0.16, 0.28}}}, 0.10, pi + 0.2, 2 * pi - 0.2);
    canvas.setLineWidth(ball.lineWidth(0.055, 1));
    canvas.stroke(quadCurve(ball, {-0.20, -0.34}, {-0.09, -0.40}, {0.02, -0.34}));
    // Two Zs in one path, the second larger, higher and further right. Its far corner at (1.00,
    // 1.12) is about 1.5 radii from the centre, outside the ball but inside the head picture's
    // margin.
    FigurePath letters = ball.polyline({{0.50, 0.78}, {0.66, 0.78}, {0.50, 0.62}, {0.66, 0.62}});
    letters.moveTo(ball.at(0.78, 1.12));
    letters.lineTo(ball.at(1.00, 1.12));
    letters.lineTo(ball.at(0.78, 0.90));
    letters.lineTo(ball.at(1.00, 0.90));
    canvas.stroke(letters, rgb(0.35, 0.50, 0.85), ball.lineWidth(0.05, 1));
}

void drawGrumpy(Canvas& canvas, const BallFrame& ball)
{
    drawStandardEyes(canvas, ball);
    // Both brows fall towards the nose, from 0.46 to 0.34 on the left and from 0.49 to 0.37 on the
    // right; sloping the other way they would look worried.
    FigurePath brows = ball.polyline({{-0.45, 0.46}, {-0.18, 0.34}});
    brows.moveTo(ball.at(0.31, 0.49));
    brows.lineTo(ball.at(0.04, 0.37));
    canvas.setLineWidth(ball.lineWidth(0.07, 1));
    canvas.stroke(brows);
    fillDots(canvas, ball, frownDots, dotDiameter);
}

void drawLove(Canvas& canvas, const BallFrame& ball)
{
    canvas.setFillColor(rgb(0.90, 0.12, 0.25));
    for (const QPointF eye : {QPointF(-0.30, 0.20), QPointF(0.16, 0.23)})
        fillHeart(canvas, ball.at(eye.x(), eye.y()), ball.size(0.22));
    drawSmile(canvas, ball);
    drawCheeks(canvas, ball);
}

void drawTongue(Canvas& canvas, const BallFrame& ball)
{
    // Two chevrons whose tips, at -0.23 and 0.09, point at each other.
    FigurePath squints = ball.polyline({{-0.40, 0.31}, {-0.23, 0.22}, {-0.40, 0.13}});
    squints.moveTo(ball.at(0.26, 0.34));
    squints.lineTo(ball.at(0.09, 0.25));
    squints.lineTo(ball.at(0.26, 0.16));
    canvas.setLineWidth(ball.lineWidth(0.07, 1));
    canvas.stroke(squints);
    drawOpenMouth(canvas, ball, -0.60);
    // Drawn after the mouth and down to -0.66, past the lower lip's deepest point of -0.50, so the
    // tongue hangs out. The groove on it runs at -0.07, midway between its sides.
    canvas.fill(FigurePath::roundedRect(ball.rect(-0.20, 0.06, -0.66, -0.30), ball.size(0.13)), rgb(0.96, 0.42, 0.50));
    canvas.stroke(ball.polyline({{-0.07, -0.42}, {-0.07, -0.58}}), rgb(0.78, 0.24, 0.32), ball.lineWidth(0.03, 0.7));
}

void drawStarEyes(Canvas& canvas, const BallFrame& ball)
{
    for (const QPointF eye : {leftEye, rightEye}) {
        const FigurePath star = starPath(ball.at(eye.x(), eye.y()), ball.size(0.17));
        // Filled before it is stroked, so the thin darker outline stays whole on top of the gold.
        canvas.fill(star, goldColor());
        canvas.stroke(star, rgb(0.80, 0.50, 0.05), ball.lineWidth(0.025, 0.6));
    }
    drawOpenMouth(canvas, ball, -0.58);
    canvas.fill(FigurePath::ellipse(ball.ellipse(-0.08, -0.40, 0.24, 0.10)), tonguePink());
}

void drawBlush(Canvas& canvas, const BallFrame& ball)
{
    drawEyes(canvas, ball, 0.15);
    canvas.setLineWidth(ball.lineWidth(0.045, 0.8));
    strokeArcs(canvas, ball, {{{-0.30, 0.38}, {0.16, 0.41}}}, 0.12, 0.2, pi - 0.2);
    canvas.setFillColor(rgb(1.0, 0.40, 0.52, 0.6));
    canvas.fill(FigurePath::ellipse(ball.ellipse(-0.55, -0.07, 0.38, 0.26)));
    canvas.fill(FigurePath::ellipse(ball.ellipse(0.48, -0.04, 0.36, 0.24)));
    // Three slanted strokes for each cheek, gathered in one path and laid over the pink; each
    // leans 0.06 to the right as it rises.
    FigurePath hatching;
    for (const double start : {-0.66, -0.56, -0.46, 0.38, 0.48, 0.58}) {
        hatching.moveTo(ball.at(start, -0.12));
        hatching.lineTo(ball.at(start + 0.06, -0.02));
    }
    canvas.stroke(hatching, rgb(0.90, 0.25, 0.38, 0.8), ball.lineWidth(0.03, 0.6));
    canvas.stroke(
        quadCurve(ball, {-0.22, -0.36}, {-0.09, -0.46}, {0.04, -0.36}), coalColor(), ball.lineWidth(0.055, 1));
}

void drawMustache(Canvas& canvas, const BallFrame& ball)
{
    drawStandardEyes(canvas, ball);
    fillDots(canvas, ball, moustacheDots, dotDiameter);
    // Only the stroke changes to brown. The dots are already down, so the moustache lies over any
    // it meets.
    canvas.setStrokeColor(rgb(0.24, 0.15, 0.10));
    canvas.setLineWidth(ball.lineWidth(0.12, 1.5));
    // Two halves mirrored about the line through the start, under the nose.
    constexpr double middle = -0.04;
    for (const double side : {-1.0, 1.0}) {
        // An offset of 0.36 lands at -0.40 on the left and 0.32 on the right. Offset 0 is the same
        // point for both, so the halves join there.
        const auto at = [&](double offset, double b) { return ball.at(middle + side * offset, b); };
        FigurePath half;
        half.moveTo(at(0, -0.12));
        half.quadTo(at(0.18, -0.30), at(0.36, -0.20));
        half.quadTo(at(0.52, -0.16), at(0.44, -0.02));
        canvas.stroke(half);
    }
}

} // namespace

void drawFace(Canvas& canvas, SnowmanLook::Face face, double x, double y, double r)
{
    const BallFrame ball{x, y, r};
    // Defaults that the single faces build on: coal for fill and stroke, round line ends, and a
    // width that follows the radius down to a floor. A face may change them and they are not put
    // back here, so later drawing on this canvas should set its own.
    canvas.setFillColor(coalColor());
    canvas.setStrokeColor(coalColor());
    canvas.setLineCap(Qt::RoundCap);
    canvas.setLineWidth(ball.lineWidth(0.065, 1));
    // Each face draws everything but the nose; a new one needs a case here, or it would show a
    // nose alone.
    switch (face) {
    case SnowmanLook::Face::classic:
        drawStandardEyes(canvas, ball);
        drawSmile(canvas, ball);
        break;
    case SnowmanLook::Face::happy:
        drawHappy(canvas, ball);
        break;
    case SnowmanLook::Face::wink:
        drawWink(canvas, ball);
        break;
    case SnowmanLook::Face::cool:
        drawCool(canvas, ball);
        break;
    case SnowmanLook::Face::surprised:
        drawSurprised(canvas, ball);
        break;
    case SnowmanLook::Face::sleepy:
        drawSleepy(canvas, ball);
        break;
    case SnowmanLook::Face::grumpy:
        drawGrumpy(canvas, ball);
        break;
    case SnowmanLook::Face::love:
        drawLove(canvas, ball);
        break;
    case SnowmanLook::Face::tongue:
        drawTongue(canvas, ball);
        break;
    case SnowmanLook::Face::starEyes:
        drawStarEyes(canvas, ball);
        break;
    case SnowmanLook::Face::blush:
        drawBlush(canvas, ball);
        break;
    case SnowmanLook::Face::mustache:
        drawMustache(canvas, ball);
        break;
    }
    // Shared by the faces and drawn last, so it lies over the glasses, cheeks and moustache
    // wherever they meet.
    drawCarrotNose(canvas, x, y, r);
}

} // namespace nivola::snowman
