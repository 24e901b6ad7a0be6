/*
 * Checks the soft shadow in two ways: as the picture softShadow() returns, and as
 * paintSoftShadow() lays it on a white image. The style's reach says how far that picture extends
 * past the outline on each side, so sample points given from the outline's corner are shifted by
 * it.
 */
#include "kit/layer.h"
#include "kit/soft_shadow.h"

#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

namespace nivola::kit {
namespace {

// The shadow falls outside the outline only, stronger below it than above by its drop, fading
// to nothing at its reach; painted twice it is the same picture.
TEST(SoftShadow, FallsOutsideTheOutlineAndDownwards)
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, 120, 80), 16, 16);
    const ShadowStyle style{QColor(0, 0, 0, 110), 18, 6};
    const QMargins reach = style.reach();
    const QImage shadow = softShadow(outline, style, 1);
    ASSERT_EQ(shadow.size(), QSize(120, 80).grownBy(reach));
    // Takes points counted from the outline's top left corner, which lies at (reach.left(),
    // reach.top()) in the picture. Negative values therefore address the margin.
    const auto alphaAt = [&](int x, int y) { return qAlpha(shadow.pixel(x + reach.left(), y + reach.top())); };
    EXPECT_EQ(alphaAt(60, 40), 0) << "nothing under the outline";
    EXPECT_EQ(alphaAt(60, 1), 0);
    // Rows 82 and -3 both have two rows between them and the outline, so the drop alone can make
    // them differ.
    EXPECT_GT(alphaAt(60, 82), alphaAt(60, -3) + 10) << "dropped down";
    EXPECT_GT(alphaAt(-2, 40), 30) << "beside the outline";
    // The shadow may not grow denser than its own colour, whose alpha is 110.
    EXPECT_LE(alphaAt(-2, 40), 110);
    EXPECT_LT(alphaAt(60, 80 + reach.bottom() - 1), 4) << "faded out at its reach";
    EXPECT_LT(alphaAt(-reach.left(), 40), 4);

    QImage painted(200, 160, QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&] {
        painted.fill(Qt::white);
        // The painter ends with the lambda, so the image is finished before it is copied or
        // compared.
        QPainter painter(&painted);
        paintSoftShadow(painter, outline.translated(40, 30), style);
    };
    paint();
    const QImage first = painted.copy();
    paint();
    EXPECT_EQ(painted, first);
    // The middle of the outline, (60, 40), moved by (40, 30). The sample below it is row 82 moved
    // by 30.
    EXPECT_EQ(painted.pixelColor(100, 70), QColor(Qt::white)) << "under the outline";
    EXPECT_LT(painted.pixelColor(100, 112).lightness(), 235) << "below it";
}

// A shadow cast upwards (a thing lit from below) is the downward one mirrored: stronger above the
// outline than below, within its picture, at any pixel ratio.
TEST(SoftShadow, CastUpwardsFallsAboveTheOutline)
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, 120, 80), 16, 16);
    for (const double drop : {-0.5, -6.0, -30.0}) {
        for (const double scale : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << "drop " << drop << ", scale " << scale);
            const ShadowStyle style{QColor(0, 0, 0, 110), 18, drop};
            const QMargins reach = style.reach();
            const QImage shadow = softShadow(outline, style, scale);
            ASSERT_EQ(shadow.deviceIndependentSize().toSize(), QSize(120, 80).grownBy(reach));
            const auto alphaAt = [&](int x, int y) {
                return qAlpha(shadow.pixel(int((x + reach.left()) * scale), int((y + reach.top()) * scale)));
            };
            EXPECT_EQ(alphaAt(60, 40), 0) << "nothing under the outline";
            EXPECT_GT(alphaAt(60, -3), 10) << "above the outline";
            // At a drop of -0.5 the two sides hardly differ. Row 82 is also part of the picture
            // only if the reach below the outline is more than 2.
            if (drop <= -6 && reach.bottom() > 2) {
                EXPECT_GT(alphaAt(60, -3), alphaAt(60, 82) + 10) << "cast upwards";
            }

            // The outline lands at 60 to 180 across and 100 to 180 down, so (120, 140) is its
            // middle and row 97 lies just above it.
            QImage painted(int(240 * scale), int(240 * scale), QImage::Format_ARGB32_Premultiplied);
            painted.setDevicePixelRatio(scale);
            painted.fill(Qt::white);
            QPainter painter(&painted);
            paintSoftShadow(painter, outline.translated(60, 100), style);
            painter.end();
            EXPECT_EQ(painted.pixelColor(int(120 * scale), int(140 * scale)), QColor(Qt::white)) << "under the outline";
            EXPECT_LT(painted.pixelColor(int(120 * scale), int(97 * scale)).lightness(), 235) << "above it";
        }
    }
}

} // namespace
} // namespace nivola::kit
