#pragma once

#include "kit/figure/canvas.h"
#include "kit/figure/rgb.h"
#include "snowman/snowman_look.h"
#include "support/canvas_probe.h"
#include "support/layer.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nivola::test {

// One routine of the snowman painter drawing on a ball centred at (x, y) with radius r.
using BallDrawing = std::function<void(Canvas& canvas, double x, double y, double r)>;

// A ball of radius `r` in the middle of a square canvas `room` radii wide each way, so drawings
// that overreach still land on the canvas.
struct ProbeBall {
    double r = 40;
    double scale = 2;
    double room = 3;

    double side() const { return 2 * room * r; }
    QPointF centre() const { return {room * r, room * r}; }
    // The point (a, b) in multiples of r from the ball's centre, in canvas points.
    QPointF at(double a, double b) const { return centre() + QPointF(a * r, b * r); }
};

// Paints `drawing` alone on a fresh canvas, after the round caps the face leaves set.
inline QImage paint(const ProbeBall& ball, const BallDrawing& drawing)
{
    Canvas canvas(QSizeF(ball.side(), ball.side()), ball.scale);
    canvas.setLineCap(Qt::RoundCap);
    drawing(canvas, ball.centre().x(), ball.centre().y(), ball.r);
    return canvas.takeImage();
}

// The tolerance of the probes below: a channel within this of the colour the drawing asks for.
inline constexpr double probeTolerance = 0.05;

inline std::string describe(const QColor& colour)
{
    return "rgba(" + std::to_string(colour.redF()) + ", " + std::to_string(colour.greenF()) + ", "
        + std::to_string(colour.blueF()) + ", " + std::to_string(colour.alphaF()) + ")";
}

// What should lie at (a, b), in multiples of r from the ball's centre.
struct Probe {
    const char* what = "";
    double a = 0;
    double b = 0;
    QColor colour;
};

// Nothing drawn.
inline const QColor bare = rgb(0, 0, 0, 0);

// `colour` laid at `alpha` over an opaque `under`.
inline QColor over(const QColor& colour, double alpha, const QColor& under)
{
    const auto mix = [&](double top, double bottom) { return alpha * top + (1 - alpha) * bottom; };
    return rgb(
        mix(colour.redF(), under.redF()), mix(colour.greenF(), under.greenF()), mix(colour.blueF(), under.blueF()));
}

// The probes of one case of an item's enumeration.
template <typename Item>
struct ItemProbes {
    Item item{};
    std::vector<Probe> probes;
};

inline void expectProbes(const QImage& image, const ProbeBall& ball, const std::vector<Probe>& probes)
{
    for (const Probe& probe : probes) {
        const QColor actual = colourAt(image, ball.at(probe.a, probe.b));
        EXPECT_TRUE(near(actual, probe.colour, probeTolerance))
            << probe.what << " at (" << probe.a << ", " << probe.b << "): " << describe(actual) << ", expected "
            << describe(probe.colour);
    }
}

// How far the ink reaches from the ball's centre each way, in multiples of r.
struct Reach {
    bool inked = false;
    double left = 0;
    double right = 0;
    double down = 0; // the lowest ink, negative below the centre
    double up = 0;
};

inline Reach inkReach(const QImage& image, const ProbeBall& ball)
{
    int leftColumn = image.width();
    int rightColumn = -1;
    int topRow = image.height();
    int bottomRow = -1;
    for (int row = 0; row < image.height(); ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        for (int column = 0; column < image.width(); ++column) {
            if (qAlpha(line[column]) == 0)
                continue;
            leftColumn = std::min(leftColumn, column);
            rightColumn = std::max(rightColumn, column);
            topRow = std::min(topRow, row);
            bottomRow = std::max(bottomRow, row);
        }
    }
    if (rightColumn < 0)
        return {};
    const double perRadius = ball.r * ball.scale;
    const double middle = ball.room * perRadius;
    // Rows count down from the top; radii count up from the centre.
    return {true, (leftColumn - middle) / perRadius, (rightColumn + 1 - middle) / perRadius,
        (middle - bottomRow - 1) / perRadius, (middle - topRow) / perRadius};
}

// Marks two opposite corners of the canvas and strokes a line along its bottom: the marks land
// where they belong only when the transform, clip and dash are the ones a fresh canvas has.
inline void expectCanvasAsBefore(const ProbeBall& ball, const BallDrawing& drawing)
{
    const QColor mark = rgb(0, 1, 0);
    const double side = ball.side();
    const QImage image = paint(ball, [&](Canvas& canvas, double x, double y, double r) {
        drawing(canvas, x, y, r);
        canvas.setLineCap(Qt::FlatCap);
        canvas.fill(FigurePath::rect(QRectF(0, side - 4, 4, 4)), mark);
        canvas.fill(FigurePath::rect(QRectF(side - 4, side - 4, 4, 4)), mark);
        FigurePath line;
        line.moveTo(QPointF(0, 2));
        line.lineTo(QPointF(side, 2));
        canvas.stroke(line, mark, 4);
    });
    for (const QPointF corner : {QPointF(2, side - 2), QPointF(side - 2, side - 2)})
        EXPECT_TRUE(near(colourAt(image, corner), mark, probeTolerance))
            << "corner at (" << corner.x() << ", " << corner.y() << ")";
    int gaps = 0;
    for (int along = 10; along < 30; ++along)
        gaps += near(colourAt(image, QPointF(along + 0.5, 2)), mark, probeTolerance) ? 0 : 1;
    EXPECT_EQ(gaps, 0) << "the line is dashed";
}

// How many points across a line or band of `colour` is, measured from (a, b) in multiples of
// r along `direction` (a unit step, in points) both ways, to a pixel's precision.
inline double thickness(
    const QImage& image, const ProbeBall& ball, QPointF from, QPointF direction, const QColor& colour)
{
    const double step = 1 / ball.scale;
    const QPointF start = ball.at(from.x(), from.y());
    int pixels = 0;
    for (const double sign : {-1.0, 1.0}) {
        for (int i = sign < 0 ? 1 : 0;
             near(colourAt(image, start + sign * i * step * direction), colour, probeTolerance); ++i)
            ++pixels;
    }
    return pixels * step;
}

// The room a drawing may fill around its ball, in multiples of r.
struct Room {
    double sideways = 0;
    double below = 0;
    double above = 0;
};

// Paints `drawing` alone and expects ink inside `room`, give or take a pixel, and the canvas's
// transform, clip and dash as they were before it.
inline void expectKeepsToItsRoom(const ProbeBall& ball, const BallDrawing& drawing, Room room)
{
    const Reach ink = inkReach(paint(ball, drawing), ball);
    EXPECT_TRUE(ink.inked);
    const double pixel = 1 / (ball.r * ball.scale);
    EXPECT_GE(ink.left, -room.sideways - pixel);
    EXPECT_LE(ink.right, room.sideways + pixel);
    EXPECT_GE(ink.down, -room.below - pixel);
    EXPECT_LE(ink.up, room.above + pixel);
    expectCanvasAsBefore(ball, drawing);
}

} // namespace nivola::test
