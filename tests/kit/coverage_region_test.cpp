#include "kit/figure/coverage_region.h"
#include "kit/layer.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace nivola::kit {
namespace {

// The region of a picture's covered pixels is exact, whole rows that repeat made one band.
TEST(CoverageRegion, HoldsThePixelsCoveredAtLeastToTheThreshold)
{
    QImage picture(20, 10, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.fillRect(QRect(2, 1, 5, 4), Qt::red); // two bands of the same run, one band
    painter.fillRect(QRect(10, 3, 3, 5), QColor(0, 0, 0, 200));
    painter.fillRect(QRect(15, 0, 2, 10), QColor(0, 0, 0, 100)); // too faint
    painter.end();
    const QRegion expected = QRegion(2, 1, 5, 4) + QRegion(10, 3, 3, 5);
    EXPECT_EQ(coverageRegion(picture, picture.rect(), 128), expected);
    EXPECT_EQ(coverageRegion(picture, picture.rect(), 90), expected + QRegion(15, 0, 2, 10));
    EXPECT_EQ(coverageRegion(picture, QRect(0, 0, 11, 4), 128), QRegion(2, 1, 5, 3) + QRegion(10, 3, 1, 1))
        << "only the area asked for";
    EXPECT_EQ(coverageRegion(picture, QRect(-5, -5, 100, 100), 128), expected) << "outside the picture is clear";
    EXPECT_EQ(coverageRegion(picture, picture.rect(), 128).rectCount(), 4) << "rows that repeat share a band";
}

} // namespace
} // namespace nivola::kit
