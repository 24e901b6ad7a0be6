/*
 * Builds small shapes out of circles, polygons and curves, scaled by the sizes the caller gives.
 * Most are painted straight onto the canvas, while the flake comes back as a bare path for the
 * caller to stroke. Points have y up, so an angle of a quarter turn points to the top.
 */
#include "trees/tree_pieces.h"

#include "kit/figure/rgb.h"
#include "trees/layer.h"

#include <cmath>
#include <numbers>

namespace nivola::trees::TreeArt {

namespace {

QPointF along(QPointF from, double angle, double length)
{
    return from + QPointF(std::cos(angle), std::sin(angle)) * length;
}

} // namespace

QColor tinselBead(std::size_t j)
{
    return j % 2 == 0 ? rgb(0.98, 0.8, 0.38) : rgb(0.93, 0.68, 0.26);
}

void disc(Canvas& canvas, QPointF centre, double radius, const QColor& colour)
{
    canvas.fill(FigurePath::circle(centre, radius), colour);
}

void fillWithGradient(
    Canvas& canvas, const FigurePath& path, const LinearGradient& along, const QColor& from, const QColor& to)
{
    // The clip must not outlive this fill, or later drawing would be cut to `path` too.
    canvas.save();
    canvas.clip(path);
    canvas.drawLinearGradient({{0, from}, {1, to}}, along);
    canvas.restore();
}

void drawBow(Canvas& canvas, QPointF knot, double width, const QColor& dark, const QColor& light)
{
    const double w = width;
    for (const double side : {-1.0, 1.0}) {
        canvas.fill(FigurePath::polygon({knot + QPointF(side * 0.05 * w, 0), knot + QPointF(side * 0.5 * w, -0.75 * w),
                        knot + QPointF(side * 0.22 * w, -0.68 * w), knot + QPointF(side * 0.02 * w, -0.1 * w)}),
            dark);
    }
    // The loops come after the tails and the knot last, so each covers the ends beneath it.
    for (const double side : {-1.0, 1.0}) {
        FigurePath loop;
        loop.moveTo(knot);
        // Both handles lie 0.95 w out, so the loop turns back at 0.75 * 0.95, about 0.71 w from
        // the knot.
        loop.cubicTo(knot + QPointF(side * 0.95 * w, 0.62 * w), knot + QPointF(side * 0.95 * w, -0.62 * w), knot);
        loop.close();
        canvas.fill(loop, light);
    }
    disc(canvas, knot, 0.17 * w, dark);
}

FigurePath flake(QPointF centre, double length, double branchAt, double branch, double branchAngle)
{
    FigurePath path;
    for (int k = 0; k < 6; ++k) {
        const double angle = std::numbers::pi / 2 + k * std::numbers::pi / 3;
        path.moveTo(centre);
        path.lineTo(along(centre, angle, length));
        const QPointF fork = along(centre, angle, branchAt * length);
        for (const double turn : {-branchAngle, branchAngle}) {
            // Each branch starts again from the fork; without this the second would run on from
            // the tip of the first.
            path.moveTo(fork);
            path.lineTo(along(fork, angle + turn, branch));
        }
    }
    return path;
}

} // namespace nivola::trees::TreeArt
