#pragma once

#include "decorations/layer.h"
#include "kit/figure/canvas.h"

#include <QColor>
#include <QPointF>
#include <array>
#include <initializer_list>

namespace nivola::decorations {

// What several animals share.

// A fur or feather gradient: dark, light, dark.
using Fur = std::array<QColor, 3>;

// `shape` filled with `fur` running from x `left` to x `right`.
void fillFur(Canvas& canvas, const FigurePath& shape, const Fur& fur, double left, double right);
// A dark eye with a glint, centred at `centre`.
void drawEye(Canvas& canvas, QPointF centre);
// A rosy cheek at each x, at height y.
void drawCheeks(Canvas& canvas, std::initializer_list<double> xs, double y);
// A scarf: the band round the neck and a striped tail hanging from (tailX, tailY).
void drawScarf(Canvas& canvas, const QRectF& band, QPointF tail, const QColor& colour);

} // namespace nivola::decorations
