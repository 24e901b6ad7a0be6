/*
 * Checks a LandingGrid, a coarse record of where snow may be landed on, against exact rectangle
 * overlap. Random marks and questions show that a marked place is not missed, and fixed cases pin
 * down what happens beyond the panel and with odd numbers. A question is answered by combining the
 * column bits of the rows it spans with the bits of its own columns.
 */
#include "weather/landing_grid.h"
#include "weather/layer.h"

#include <gtest/gtest.h>

#include "platform/random.h"

#include <cmath>

namespace nivola::weather {
namespace {

// Edges count as part of both areas, so two that merely touch overlap.
bool overlaps(const Bounds& a, const Bounds& b)
{
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

bool marked(const LandingGrid& grid, const Bounds& area)
{
    return (grid.rowsBetween(area.minY, area.maxY) & grid.columns().span(area.minX, area.maxX)) != 0;
}

// The grid may answer yes for a place nothing was marked near, never no for one that was: a
// flake it passes over would fall through the snow.
TEST(LandingGrid, NeverMissesAMarkedPlace)
{
    Random random(12);
    const float width = 1920;
    const float height = 1080;
    const auto place = [&](float tallest) {
        // Places start up to 300 outside the panel on either side, so the clamping to edge cells
        // is tried as well.
        const float x = random.uniform(-300, width + 300);
        const float y = random.uniform(-300, height + 300);
        return Bounds{x, y, x + random.uniform(0, 600), y + random.uniform(0, tallest)};
    };
    for (int trial = 0; trial < 200; ++trial) {
        LandingGrid grid(width, height);
        std::vector<Bounds> marks;
        for (int i = random.below(6); i > 0; --i) {
            marks.push_back(place(80));
            grid.mark(marks.back());
        }
        for (int question = 0; question < 200; ++question) {
            const Bounds area = place(question % 4 == 0 ? 900 : 40); // some bands tall
            bool near = false;
            for (const Bounds& mark : marks)
                near = near || overlaps(mark, area);
            // Only this direction is asserted: a yes without an overlap is allowed, as cells are
            // coarser than the marks.
            if (near) {
                ASSERT_TRUE(marked(grid, area)) << trial << " " << question;
            }
        }
        grid.clear();
        for (const Bounds& mark : marks)
            EXPECT_FALSE(marked(grid, mark)) << "cleared";
    }
}

TEST(LandingGrid, PlacesBeyondThePanelCountAsItsEdgeCells)
{
    const LandingGrid grid(640, 400);
    const GridColumns& columns = grid.columns();
    EXPECT_EQ(columns.columnOf(-1e9F), 0);
    EXPECT_EQ(columns.columnOf(1e9F), GridColumns::columnCount - 1);
    // Not-a-number has to end up in a valid column, since it fails every comparison a plain clamp
    // relies on.
    EXPECT_EQ(columns.columnOf(std::nanf("")), 0);
    EXPECT_EQ(columns.span(-1e9F, 1e9F), ~std::uint64_t(0));
    EXPECT_EQ(columns.span(300, 100), columns.span(300, 300)) << "an empty span keeps its first column";

    LandingGrid far(640, 400);
    // Left of and below the panel, so the mark falls in the first column and the last row, away
    // from the top right corner asked about last.
    far.mark({-5000, 5000, -4000, 6000});
    EXPECT_TRUE(marked(far, {-1e9F, 1e9F, -1e9F, 1e9F}));
    EXPECT_FALSE(marked(far, {600, 0, 640, 100}));
}

} // namespace
} // namespace nivola::weather
