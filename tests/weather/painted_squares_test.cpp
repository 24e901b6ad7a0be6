#include "weather/layer.h"
#include "weather/painted_squares.h"

#include "platform/random.h"

#include <gtest/gtest.h>
#include <vector>

namespace nivola::weather {
namespace {

// Every width the rows are copied by a way of their own (one word, two short moves that overlap,
// one long move) and those either side, at the frame's edges too, over squares that overlap.
TEST(PaintedSquares, PutsBackWhatEverySquareCoveredHoweverTheyOverlap)
{
    const QSize pixels(64, 40);
    std::vector<std::uint32_t> words(std::size_t(pixels.width() * pixels.height()));
    Random random(7);
    for (std::uint32_t& word : words)
        word = random.next();
    const std::vector<std::uint32_t> before = words;
    const PixelWords frame{words.data(), pixels, pixels.width()};

    PaintedSquares squares;
    const int widths[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 33, 64};
    // A frame after a frame, fewer squares and then more: the room kept from before is reused.
    for (const int rounds : {3, 1, 5}) {
        squares.clear();
        std::vector<QRect> added;
        for (int round = 0; round < rounds; ++round) {
            for (const int width : widths) {
                const int left = round % 2 == 0 ? 0 : pixels.width() - width;
                const int top = (width * 5 + round * 11) % (pixels.height() - 6);
                const QRect square(left, top, width, 1 + (width + round) % 6);
                squares.add(frame, square);
                added.push_back(square);
                for (int y = square.top(); y <= square.bottom(); ++y) {
                    for (int x = square.left(); x <= square.right(); ++x)
                        words[std::size_t(y * pixels.width() + x)] = std::uint32_t(0xff000000U | unsigned(width));
                }
            }
        }
        EXPECT_EQ(squares.squares(), added);
        squares.putBack(frame);
        EXPECT_EQ(words, before) << rounds << " rounds of squares";
    }
}

} // namespace
} // namespace nivola::weather
