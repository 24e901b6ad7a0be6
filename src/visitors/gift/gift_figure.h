#pragma once

#include "visitors/gift/gift.h"
#include "visitors/layer.h"

#include <QColor>
#include <QImage>

namespace nivola::kit {
class Canvas;
} // namespace nivola::kit

namespace nivola::visitors::gift_figure {

// The pictures of a gift, 68 × 68 points, y up, drawn at `scale` pixels a point.
constexpr double pictureScale = 3;

QImage box(Gift::Look look, double scale = pictureScale);
// The glow under the box: gold, purple for the item box.
QImage halo(Gift::Look look, double scale = pictureScale);
struct PresentColours {
    QColor paper, paperShade, ribbon, ribbonShade;
};
// A wrapped box with its bow, in the canvas's current coordinates (the 68-point square, y up).
void drawPresentBox(Canvas& canvas, const PresentColours& colours);
// The purple box in the canvas's current coordinates (the 68-point square, y up).
void drawItemGiftBox(Canvas& canvas);

} // namespace nivola::visitors::gift_figure
