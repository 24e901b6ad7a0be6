#include "weather/painted_squares.h"

#include "weather/layer.h"

#include <algorithm>
#include <cstring>

namespace nivola::weather {

namespace {

// Copies `count` words. The squares are a few pixels wide, so their rows are copied in two
// overlapping moves of a fixed size, without a call: a call to memcpy costs more than the row.
void copyRow(std::uint32_t* to, const std::uint32_t* from, int count)
{
    constexpr std::size_t word = sizeof(std::uint32_t);
    if (count >= 16) {
        std::memcpy(to, from, std::size_t(count) * word);
    } else if (count >= 8) {
        std::memcpy(to, from, 8 * word);
        std::memcpy(to + count - 8, from + count - 8, 8 * word);
    } else if (count >= 4) {
        std::memcpy(to, from, 4 * word);
        std::memcpy(to + count - 4, from + count - 4, 4 * word);
    } else if (count >= 2) {
        std::memcpy(to, from, 2 * word);
        std::memcpy(to + count - 2, from + count - 2, 2 * word);
    } else if (count == 1) {
        *to = *from;
    }
}

} // namespace

void PaintedSquares::add(PixelWords target, const QRect& square)
{
    m_squares.push_back(square);
    const int width = square.width();
    const std::size_t need = m_used + std::size_t(width) * std::size_t(square.height());
    // Grown, never shrunk: a frame's squares take about as much room as the last frame's.
    if (m_under.size() < need)
        m_under.resize(std::max(need, 2 * m_under.size()));
    std::uint32_t* under = m_under.data() + m_used;
    for (int y = square.top(); y <= square.bottom(); ++y, under += width)
        copyRow(under, target.words + std::ptrdiff_t(y) * target.stride + square.left(), width);
    m_used = need;
}

void PaintedSquares::putBack(PixelWords target) const
{
    const std::uint32_t* under = m_under.data() + m_used;
    for (auto square = m_squares.rbegin(); square != m_squares.rend(); ++square) {
        const int width = square->width();
        under -= std::ptrdiff_t(width) * square->height();
        const std::uint32_t* from = under;
        for (int y = square->top(); y <= square->bottom(); ++y, from += width)
            copyRow(target.words + std::ptrdiff_t(y) * target.stride + square->left(), from, width);
    }
}

void PaintedSquares::clear()
{
    m_squares.clear();
    m_used = 0;
}

} // namespace nivola::weather
