#pragma once

#include "news/layer.h"
#include "snowman/snowman_look.h"

#include <QImage>

namespace nivola::kit {
class Canvas;
} // namespace nivola::kit

namespace nivola::news {

// The small snowman of the news and first-run pictures: three balls stacked on one centre line,
// the bottom one 1 point above the bottom edge, each next centre 0.82 of the two radii above the
// one below; then the look's arms, buttons or outfit, face and hat, back to front. Draws on
// `canvas` (y up) for a picture `width` points wide with the radii of the bottom ball, the middle
// ball and the head; false, drawing nothing, without a canvas.
bool drawSnowmanPicture(
    Canvas* canvas, const SnowmanLook& look, double width, double bottom, double middle, double head);

// The standard one: 55.8 × 127.42 points with radii 21, 15.5 and 11.5, at `scale` pixels a point.
QImage snowmanPicture(const SnowmanLook& look, double scale);

} // namespace nivola::news
