#pragma once

#include "target_size.h"
#include "weather/falling.h"
#include "weather/layer.h"
#include "weather/painted_squares.h"
#include "weather/pixel_words.h"

#include <QSize>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace nivola::weather::painted {

constexpr QSize targetPixels(targetWidth, targetHeight);

// One panel's frames as memory the X server shares keeps them: each painted over the one before,
// what lay under the pieces painted last put back first, as PaintedShow paints them.
class Panel {
public:
    explicit Panel(const std::vector<std::uint32_t>* under)
        : m_words(std::size_t(targetWidth) * targetHeight)
        , m_under(under)
    {
    }

    void paint(PaintedFalling& fall)
    {
        const PixelWords frame{m_words.data(), targetPixels, targetWidth};
        const PixelWords under{
            const_cast<std::uint32_t*>(m_under ? m_under->data() : nullptr), targetPixels, targetWidth};
        if (m_fresh) {
            if (m_under)
                m_words = *m_under;
            else
                std::fill(m_words.begin(), m_words.end(), 0U);
        } else {
            m_painted.putBack(frame);
        }
        fall.stagePainted(PaintedFalling::Panel::main, 1);
        fall.paintStill(PaintedFalling::Panel::main, frame, m_fresh, m_under ? &under : nullptr);
        m_painting.clear();
        fall.paintMoving(PaintedFalling::Panel::main, frame, m_painting);
        std::swap(m_painted, m_painting);
        m_fresh = false;
    }
    const std::vector<std::uint32_t>& words() const { return m_words; }

private:
    std::vector<std::uint32_t> m_words;
    const std::vector<std::uint32_t>* m_under;
    bool m_fresh = true;
    PaintedSquares m_painted;
    PaintedSquares m_painting;
};

} // namespace nivola::weather::painted
