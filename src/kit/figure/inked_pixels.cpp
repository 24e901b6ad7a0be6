/*
 * Finds the box round a picture's visible pixels by trimming clear rows from top and bottom, then
 * widening the columns row by row.
 */
#include "kit/figure/inked_pixels.h"

#include "kit/layer.h"

namespace nivola::kit {

QRect inkedPixels(const QImage& picture)
{
    if (picture.isNull())
        return {};
    if (!picture.hasAlphaChannel())
        return picture.rect();
    const bool argb
        = picture.format() == QImage::Format_ARGB32_Premultiplied || picture.format() == QImage::Format_ARGB32;
    // Both 32-bit formats keep alpha where `qAlpha` reads it, so only other formats pay for a
    // conversion.
    const QImage image = argb ? picture : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto line = [&image](int row) { return reinterpret_cast<const QRgb*>(image.constScanLine(row)); };
    const auto clear = [&](int row) {
        const QRgb* pixels = line(row);
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(pixels[x]) != 0)
                return false;
        }
        return true;
    };
    int top = 0;
    while (top < image.height() && clear(top))
        ++top;
    if (top == image.height())
        return {};
    int bottom = image.height() - 1;
    // Needs no bound: row `top` is known not to be clear.
    while (clear(bottom))
        --bottom;
    int left = image.width();
    int right = -1;
    for (int row = top; row <= bottom; ++row) {
        const QRgb* pixels = line(row);
        int first = 0;
        // Looks only left of the columns already found, so `left` can only shrink; `right`
        // likewise only grows.
        while (first < left && qAlpha(pixels[first]) == 0)
            ++first;
        left = first;
        int last = image.width() - 1;
        while (last > right && qAlpha(pixels[last]) == 0)
            --last;
        right = last;
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace nivola::kit
