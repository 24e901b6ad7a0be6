/*
 * Stacks three balls and dresses them by plain paint order, since whatever is drawn later covers
 * what came before.
 */
#include "news/snowman_picture.h"

#include "kit/figure/canvas.h"
#include "news/layer.h"
#include "snowman/snowball_painter.h"
#include "snowman/snowman_painter.h"

namespace nivola::news {

namespace {

constexpr double stacking = 0.82; // of the two radii, from one ball's centre to the next
// With radii 21, 15.5 and 11.5 the centres stand at y 22, 51.93 and 74.07. The head ends at 85.57,
// which leaves 41.85 points above it for a hat.
constexpr QSizeF standardSize{55.8, 127.42};

void drawBall(Canvas& canvas, double x, double y, double r)
{
    // Moves the origin to the ball's lower left corner, as drawSnowball gets a radius but no
    // place; restore() undoes it for the next ball.
    canvas.save();
    canvas.translate(x - r, y - r);
    drawSnowball(canvas, r);
    canvas.restore();
}

} // namespace

bool drawSnowmanPicture(
    Canvas* canvas, const SnowmanLook& look, double width, double bottom, double middle, double head)
{
    if (!canvas)
        return false;
    const double cx = 0.5 * width;
    const double y1 = 1 + bottom;
    const double y2 = y1 + stacking * (bottom + middle);
    const double y3 = y2 + stacking * (middle + head);
    const bool neckwear = look.outfit && isNeckwear(*look.outfit);

    drawBall(*canvas, cx, y1, bottom);
    drawArmsBehind(*canvas, look.arms, look.outfit, cx, y2, middle);
    drawBall(*canvas, cx, y2, middle);
    // Neckwear leaves the chest free, so the buttons show with it just as they do with no outfit.
    if (look.outfit && !neckwear)
        drawBodyOutfit(*canvas, *look.outfit, cx, y2, middle);
    else
        drawButtons(*canvas, buttonHeights, cx, y2, middle);
    drawArms(*canvas, look.arms, cx, y2, middle);
    drawBall(*canvas, cx, y3, head);
    drawFace(*canvas, look.face, cx, y3, head);
    if (neckwear)
        drawNeckOutfit(*canvas, *look.outfit, cx, y3, head);
    if (look.hat)
        drawHat(*canvas, *look.hat, cx, y3, head);
    return true;
}

QImage snowmanPicture(const SnowmanLook& look, double scale)
{
    Canvas canvas(standardSize, scale);
    drawSnowmanPicture(&canvas, look, standardSize.width(), 21, 15.5, 11.5);
    return canvas.takeImage();
}

} // namespace nivola::news
