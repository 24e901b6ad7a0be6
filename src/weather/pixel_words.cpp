/*
 * Restores part of a frame from the picture under it, or clears it, row by row and clipped to the
 * frame's bounds.
 */
#include "weather/pixel_words.h"

#include "weather/layer.h"

#include <algorithm>

namespace nivola::weather {

void putBack(PixelWords target, const PixelWords* under, const QRegion& region)
{
    for (const QRect& rect : region& QRect(QPoint(0, 0), target.pixels)) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            // Frame and picture step by their own strides, which may differ.
            std::uint32_t* row = target.words + std::ptrdiff_t(y) * target.stride + rect.left();
            if (under)
                std::copy_n(under->words + std::ptrdiff_t(y) * under->stride + rect.left(), rect.width(), row);
            else
                std::fill_n(row, rect.width(), 0U);
        }
    }
}

} // namespace nivola::weather
