/*
 * Draws each of the game's symbols in one colour and checks by counting pixels that it has a solid
 * shape, leaves enough of its square clear and matches no other symbol.
 */
#include "kit/tinted_icon.h"

#include "game/layer.h"

#include <gtest/gtest.h>

#include <QSet>

namespace nivola::game {
namespace {

using namespace Qt::StringLiterals;

// The game's symbols are our own vector icons: each takes the colour asked for on its shape only,
// and no two look alike.
TEST(GameSymbols, EachIsTintedOnItsShapeAndDistinct)
{
    QSet<QByteArray> seen;
    for (const QString& name :
        {u"xmark"_s, u"chevron.down"_s, u"speaker.slash.fill"_s, u"speaker.wave.2.fill"_s, u"lock.fill"_s, u"plus"_s}) {
        SCOPED_TRACE(name.toStdString());
        const auto symbol = tintedIcon(name, QColor(255, 200, 0), 24, 2);
        ASSERT_TRUE(symbol);
        int shape = 0;
        int clear = 0;
        for (int y = 0; y < symbol->height(); ++y) {
            for (int x = 0; x < symbol->width(); ++x) {
                const QColor pixel = symbol->pixelColor(x, y);
                // Half-transparent edge pixels count as neither shape nor clear, and their colour
                // is not checked.
                if (pixel.alpha() == 255) {
                    ++shape;
                    EXPECT_EQ(pixel, QColor(255, 200, 0));
                } else if (pixel.alpha() == 0) {
                    ++clear;
                }
            }
        }
        EXPECT_GT(shape, 150);
        // Size 24 at scale 2 gives 48 by 48 pixels, so more than 768 of the 2304 must be clear.
        EXPECT_GT(clear, 48 * 48 / 3);
        const QImage picture = symbol->convertToFormat(QImage::Format_ARGB32);
        seen.insert(QByteArray(reinterpret_cast<const char*>(picture.constBits()), qsizetype(picture.sizeInBytes())));
    }
    // The set drops equal pictures, so two symbols that look alike would leave fewer than 6.
    EXPECT_EQ(seen.size(), 6);
}

} // namespace
} // namespace nivola::game
