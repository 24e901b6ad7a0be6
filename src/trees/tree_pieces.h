#pragma once

#include "kit/figure/canvas.h"
#include "kit/figure/figure_path.h"
#include "kit/figure/gradient.h"
#include "trees/layer.h"

#include <QColor>
#include <QPointF>
#include <cstddef>
#include <initializer_list>

namespace nivola::trees::TreeArt {

// Small pieces the tree's drawings share.

// The colour of bead `j` of a tinsel garland: gold and deeper gold by turns.
QColor tinselBead(std::size_t j);

void disc(Canvas& canvas, QPointF centre, double radius, const QColor& colour);
// `path` filled with a two-stop linear gradient, which ends where it ends.
void fillWithGradient(
    Canvas& canvas, const FigurePath& path, const LinearGradient& along, const QColor& from, const QColor& to);
// A bow tied at `knot`, `width` wide: tails and knot in `dark`, loops in `light`.
void drawBow(Canvas& canvas, QPointF knot, double width, const QColor& dark, const QColor& light);
// Six arms of `length` about `centre`, the first straight up, each with two side branches of
// `branch` at `branchAt` of the arm, `branchAngle` radians off it.
FigurePath flake(QPointF centre, double length, double branchAt, double branch, double branchAngle);

} // namespace nivola::trees::TreeArt
