#include "weather/grid_region.h"
#include "weather/layer.h"

#include "platform/random.h"

#include <gtest/gtest.h>
#include <vector>

namespace nivola::weather {
namespace {

const QSize gridFrame(200, 100);

// The same union built the slow way: every rectangle grown out to the grid on its own.
QRegion grownUnion(const std::vector<QRect>& rects, QSize cell)
{
    QRegion region;
    for (const QRect& rect : rects) {
        const QRect inside = rect & QRect(QPoint(0, 0), gridFrame);
        if (inside.isEmpty())
            continue;
        const QPoint low(inside.left() / cell.width() * cell.width(), inside.top() / cell.height() * cell.height());
        const QPoint high((inside.right() / cell.width() + 1) * cell.width() - 1,
            (inside.bottom() / cell.height() + 1) * cell.height() - 1);
        region += QRect(low, high);
    }
    return region & QRect(QPoint(0, 0), gridFrame);
}

// The X server takes the rectangles as a clip in bands: top to bottom, left to right within a
// band, every rectangle of a band as tall as the others, none overlapping.
bool banded(const QRegion& region)
{
    const std::vector<QRect> rects(region.begin(), region.end());
    for (std::size_t i = 1; i < rects.size(); ++i) {
        const QRect& rect = rects[i];
        const QRect& previous = rects[i - 1];
        const bool sameBand = rect.top() == previous.top();
        if (sameBand ? rect.height() != previous.height() || rect.left() <= previous.right() + 1
                     : rect.top() <= previous.bottom())
            return false;
    }
    return true;
}

TEST(GridRegion, IsTheUnionOfTheRectanglesGrownToTheGrid)
{
    struct Case {
        const char* what;
        std::vector<QRect> rects;
        QSize cell;
        QRegion expected;
    };
    const Case cases[] = {
        {"nothing", {}, {8, 8}, QRegion()},
        {"one rectangle, grown out", {QRect(9, 3, 2, 2)}, {8, 8}, QRegion(8, 0, 8, 8)},
        {"across cell lines", {QRect(7, 7, 2, 2)}, {8, 8}, QRegion(0, 0, 16, 16)},
        {"overlapping ones, once", {QRect(1, 1, 4, 4), QRect(2, 2, 4, 4), QRect(3, 3, 4, 4)}, {8, 8},
            QRegion(0, 0, 8, 8)},
        {"cut to the frame", {QRect(-20, 90, 30, 40), QRect(300, 10, 5, 5)}, {8, 8}, QRegion(0, 88, 16, 12)},
        {"cells taller than wide", {QRect(20, 40, 1, 1)}, {8, 32}, QRegion(16, 32, 8, 32)},
        {"the last cells reach the frame's edge only", {QRect(198, 98, 5, 5)}, {16, 16}, QRegion(192, 96, 8, 4)},
    };
    for (const Case& c : cases) {
        const QRegion region = gridRegion(c.rects, gridFrame, c.cell);
        EXPECT_EQ(region, c.expected) << c.what;
        EXPECT_EQ(region, grownUnion(c.rects, c.cell)) << c.what;
    }

    // Many scattered rectangles, as a thousand flakes give.
    Random random(3);
    std::vector<QRect> flakes;
    flakes.reserve(300);
    for (int i = 0; i < 300; ++i)
        flakes.emplace_back(int(random.uniform(-10, 210)), int(random.uniform(-10, 110)),
            1 + int(random.uniform(0, 14)), 1 + int(random.uniform(0, 14)));
    for (const QSize cell : {QSize(8, 8), QSize(8, 32), QSize(5, 3)}) {
        const QRegion region = gridRegion(flakes, gridFrame, cell);
        EXPECT_EQ(region, grownUnion(flakes, cell)) << cell.width() << "x" << cell.height();
        EXPECT_TRUE(banded(region)) << cell.width() << "x" << cell.height();
    }
}

TEST(GridRegion, JoinsRunsOfCellsAtMostTheBridgeApart)
{
    // Cells of 8: runs at 0-8, 24-32 (16 pixels on) and 72-80 (40 pixels on).
    const std::vector<QRect> rects{QRect(1, 1, 2, 2), QRect(25, 1, 2, 2), QRect(73, 1, 2, 2)};
    EXPECT_EQ(gridRegion(rects, gridFrame, {8, 8}, 0).rectCount(), 3);
    EXPECT_EQ(gridRegion(rects, gridFrame, {8, 8}, 15), gridRegion(rects, gridFrame, {8, 8}, 0)) << "16 apart";
    EXPECT_EQ(gridRegion(rects, gridFrame, {8, 8}, 16), QRegion(0, 0, 32, 8) + QRegion(72, 0, 8, 8));
    EXPECT_EQ(gridRegion(rects, gridFrame, {8, 8}, 40), QRegion(0, 0, 80, 8));

    // Rows of cells whose runs are the same join into taller rectangles.
    const std::vector<QRect> column{QRect(10, 0, 4, 100)};
    EXPECT_EQ(gridRegion(column, gridFrame, {8, 8}).rectCount(), 1);
}

} // namespace
} // namespace nivola::weather
