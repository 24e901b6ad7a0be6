#include "weather/painted_squares.h"

#include "weather/layer.h"

#include <algorithm>

namespace nivola::weather {

void PaintedSquares::add(PixelWords target, const QRect& square)
{
    m_squares.push_back(square);
    for (int y = square.top(); y <= square.bottom(); ++y) {
        const std::uint32_t* row = target.words + std::ptrdiff_t(y) * target.stride + square.left();
        m_under.insert(m_under.end(), row, row + square.width());
    }
}

void PaintedSquares::putBack(PixelWords target) const
{
    auto under = m_under.end();
    for (auto square = m_squares.rbegin(); square != m_squares.rend(); ++square) {
        under -= std::ptrdiff_t(square->width()) * square->height();
        auto from = under;
        for (int y = square->top(); y <= square->bottom(); ++y, from += square->width())
            std::copy_n(from, square->width(), target.words + std::ptrdiff_t(y) * target.stride + square->left());
    }
}

void PaintedSquares::clear()
{
    m_squares.clear();
    m_under.clear();
}

} // namespace nivola::weather
