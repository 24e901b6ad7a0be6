#pragma once

#include "weather/layer.h"
#include "weather/pixel_words.h"

#include <QRect>
#include <cstdint>
#include <vector>

namespace nivola::weather {

// The squares pieces were painted into, in the order painted, with what the frame held in each
// just before: putting that back, the last square first, leaves the frame as it was before any
// piece, however the squares overlap. So a frame shown with its pieces needs no second copy of
// what lies under them.
class PaintedSquares {
public:
    // Keeps what `target` holds in `square` (pixels, origin at the top left, within the frame)
    // and adds the square. Called before anything is painted into it.
    void add(PixelWords target, const QRect& square);
    // Puts back into `target` what it held before the squares were painted.
    void putBack(PixelWords target) const;
    const std::vector<QRect>& squares() const { return m_squares; }
    void clear();

private:
    std::vector<QRect> m_squares;
    std::vector<std::uint32_t> m_under; // each square's rows in turn, in its first `m_used` words
    std::size_t m_used = 0;
};

} // namespace nivola::weather
