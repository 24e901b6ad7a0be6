/*
 * Draws a decoration's body and parts into images, either all together on the natural box or
 * singly on the larger canvas that a placed decoration's layers share. Both routes first check
 * that the picture would have pixels, then draw through a canvas at the asked scale. The click
 * mask comes the same way, from a picture at scale 1 whose alpha is copied out with its rows
 * turned over. Nothing is cached here, so a call draws afresh.
 */
#include "decorations/decoration_pictures.h"

#include "decorations/decoration_drawing.h"
#include "decorations/decoration_part.h"
#include "decorations/layer.h"
#include "kit/figure/canvas.h"
#include "kit/figure/rgb.h"

#include <cmath>

namespace nivola::decorations {

namespace {

// The soft shadow under a placed decoration's body.
constexpr QPointF shadowOffset(0, -2);
constexpr double shadowBlur = 5;
const QColor shadowColour = rgb(0, 0, 0.05, 0.38);

// Whether `size` points at `scale` make at least one pixel each way.
bool drawable(QSizeF size, double scale)
{
    // Rounding up lets a sliver through: 0.3 points at scale 1 become one pixel. Zero, negative,
    // infinite and NaN sizes fail the test below.
    const double width = std::ceil(size.width() * scale);
    const double height = std::ceil(size.height() * scale);
    return std::isfinite(width) && std::isfinite(height) && width >= 1 && height >= 1;
}

// A canvas the size of the kind's canvas with the natural origin moved to its margin.
template <typename Draw>
QImage onCanvas(Decoration kind, std::optional<Stretch> stretch, double scale, Draw draw)
{
    const QSizeF size = decorationCanvasSize(kind, stretch);
    if (!drawable(size, scale))
        return {};
    Canvas canvas(size, scale);
    // Bodies and parts draw in natural coordinates, so this shift leaves them a margin for what
    // reaches past the natural box.
    canvas.translate(decorationMargin, decorationMargin);
    draw(canvas);
    return canvas.takeImage();
}

// Draws just the parts whose `behind` matches, in list order. Saving and restoring around each
// keeps one part's canvas state from reaching the next.
void drawParts(Canvas& canvas, const std::vector<DecorationPart>& parts, bool behind)
{
    for (const DecorationPart& part : parts) {
        if (part.behind == behind) {
            canvas.save();
            part.draw(canvas);
            canvas.restore();
        }
    }
}

} // namespace

QImage decorationImage(Decoration kind, std::optional<Stretch> stretch, double scale)
{
    const QSizeF size = decorationSize(kind, stretch);
    if (!drawable(size, scale))
        return {};
    const std::vector<DecorationPart> parts = decorationParts(kind, stretch);
    Canvas canvas(size, scale);
    drawParts(canvas, parts, true);
    canvas.save();
    drawDecorationBody(kind, canvas, stretch);
    canvas.restore();
    drawParts(canvas, parts, false);
    return canvas.takeImage();
}

QImage decorationBodyImage(Decoration kind, std::optional<Stretch> stretch, double scale)
{
    return onCanvas(kind, stretch, scale, [&](Canvas& canvas) {
        canvas.setShadow(shadowOffset, shadowBlur, shadowColour);
        // Grouping the body lets the shadow fall from its whole outline instead of from each shape
        // drawn inside.
        canvas.beginTransparencyLayer();
        drawDecorationBody(kind, canvas, stretch);
        canvas.endTransparencyLayer();
    });
}

QImage decorationPartImage(const DecorationPart& part, Decoration kind, std::optional<Stretch> stretch, double scale)
{
    return onCanvas(kind, stretch, scale, [&](Canvas& canvas) { part.draw(canvas); });
}

std::uint8_t DecorationMask::at(double x, double y) const
{
    // Written as a negation so that NaN also gives 0, before the casts below could meet it. With
    // width 10, the point (2.9, 1.2) reads byte 1 × 10 + 2 = 12.
    if (!(x >= 0 && y >= 0 && x < width && y < height))
        return 0;
    return alpha[std::size_t(int(y)) * std::size_t(width) + std::size_t(int(x))];
}

DecorationMask decorationMask(Decoration kind, std::optional<Stretch> stretch)
{
    const QSizeF size = decorationCanvasSize(kind, stretch);
    DecorationMask mask;
    mask.width = int(std::ceil(size.width()));
    mask.height = int(std::ceil(size.height()));
    mask.alpha.assign(std::size_t(mask.width) * std::size_t(mask.height), 0);
    const QImage picture = onCanvas(kind, stretch, 1, [&](Canvas& canvas) {
        canvas.save();
        drawDecorationBody(kind, canvas, stretch);
        canvas.restore();
        for (const DecorationPart& part : decorationParts(kind, stretch)) {
            if (part.solid) {
                canvas.save();
                part.draw(canvas);
                canvas.restore();
            }
        }
    });
    // A null or differently sized picture leaves the mask all zero, so nothing is hit and the copy
    // below cannot read past a row.
    if (picture.width() != mask.width || picture.height() != mask.height)
        return mask;
    // The picture's rows run top down; the mask's bottom up.
    for (int row = 0; row < mask.height; ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(mask.height - 1 - row));
        for (int column = 0; column < mask.width; ++column)
            mask.alpha[std::size_t(row) * std::size_t(mask.width) + std::size_t(column)]
                = std::uint8_t(qAlpha(line[column]));
    }
    return mask;
}

} // namespace nivola::decorations
