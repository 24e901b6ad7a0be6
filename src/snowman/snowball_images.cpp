/*
 * Paints the separate pictures a ball is stacked from, each on a canvas of its own. Ball and
 * specks fill a square just as wide as the ball, while the decor gets a wider one with the margin
 * its kind needs. The kind decides which decor pictures exist; the others stay null.
 */
#include "snowman/snowball_images.h"

#include "kit/figure/canvas.h"
#include "snowman/layer.h"
#include "snowman/snowball_painter.h"
#include "snowman/snowman_painter.h"

#include <cmath>

namespace nivola::snowman {

namespace {

// A square picture `side` points wide, or none when it would be under a pixel.
template <typename Draw>
QImage paintSquare(double side, double scale, Draw draw)
{
    // Rounding up lets 0.4 points at scale 2, or 0.8 pixels, through as one pixel. The negated
    // test also turns away NaN.
    if (!(std::ceil(side * scale) >= 1))
        return {};
    Canvas canvas(QSizeF(side, side), scale);
    draw(canvas);
    return canvas.takeImage();
}

} // namespace

SnowballImages SnowballImages::paint(const SnowballDecor& decor, double r, double scale, std::uint64_t seed)
{
    SnowballImages images;
    if (!std::isfinite(r) || r <= 0 || !std::isfinite(scale) || scale <= 0)
        return images;

    images.body = paintSquare(2 * r, scale, [&](Canvas& canvas) { drawSnowball(canvas, r); });
    images.specks = paintSquare(2 * r, scale, [&](Canvas& canvas) { drawSpecks(canvas, seed, r); });

    // A head of radius 20 has a margin of 0.95 × 20 + 2 = 21, so its square is 82 wide and its
    // centre at 41.
    const double side = 2 * (r + snowballMargin(decor.kind, r));
    const double centre = side / 2;
    const SnowmanLook& look = decor.look;
    switch (decor.kind) {
    case SnowballDecor::Kind::head:
        images.front = paintSquare(side, scale, [&](Canvas& canvas) {
            drawFace(canvas, look.face, centre, centre, r);
            // An outfit is either neckwear, drawn here, or body wear, drawn by the body; the hat
            // follows so that it lies on top.
            if (look.outfit && isNeckwear(*look.outfit))
                drawNeckOutfit(canvas, *look.outfit, centre, centre, r);
            if (look.hat)
                drawHat(canvas, *look.hat, centre, centre, r);
        });
        break;
    case SnowballDecor::Kind::body:
        images.back = paintSquare(
            side, scale, [&](Canvas& canvas) { drawArmsBehind(canvas, look.arms, look.outfit, centre, centre, r); });
        images.front = paintSquare(side, scale, [&](Canvas& canvas) {
            // A body whose outfit is neckwear keeps its buttons.
            if (look.outfit && !isNeckwear(*look.outfit))
                drawBodyOutfit(canvas, *look.outfit, centre, centre, r);
            else
                drawButtons(canvas, buttonHeights, centre, centre, r);
            drawArms(canvas, look.arms, centre, centre, r);
        });
        break;
    case SnowballDecor::Kind::plain:
        break;
    }
    return images;
}

} // namespace nivola::snowman
