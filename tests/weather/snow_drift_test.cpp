/*
 * Checks the snow drift model: how snow lands on a ledge, moves along it and leaves it. Most cases
 * build a drift, write column heights directly, run one operation and compare the resulting
 * heights. Columns are 2 units wide, so snow amounts are areas, twice the sum of the heights. What
 * leaves a drift is handed back as a return value or collected in its spill, and several cases add
 * that to the remaining snow to prove that none is lost. After direct writes, updateShape must run
 * before the derived top and outline can be read.
 */
#include "weather/layer.h"
#include "weather/snow_drift.h"

#include "platform/random.h"

#include <gtest/gtest.h>

#include <numeric>

namespace nivola::weather {
namespace {

// GoogleTest builds a new fixture for each test, so every test starts from the same seed and its
// result does not depend on test order.
class SnowDriftTest : public ::testing::Test {
protected:
    // Puts the left edge at x = 100 and the bed at y = 200. The corner radius of 0 keeps the bed
    // level, so expected numbers depend on the heights alone.
    SnowDrift flat(float width, float depth = 14, bool open = true)
    {
        return SnowDrift(m_random, open, 100, 200, width, depth, 0);
    }
    // The factor 2 is the column width, which turns summed heights into the area unit that deposit
    // takes and spill reports.
    static float total(const SnowDrift& drift)
    {
        return 2 * std::accumulate(drift.heights.begin(), drift.heights.end(), 0.0F);
    }

    Random m_random{7};
};

TEST_F(SnowDriftTest, NarrowLedgesStillGetTwoColumns)
{
    struct Row {
        float width;
        int columns;
    };
    // An odd width gains a column for its remainder: 5 gives 3 and 7 gives 4. Widths from 0 to 4
    // all end at the minimum of 2.
    for (const Row& row : {Row{0, 2}, Row{1, 2}, Row{4, 2}, Row{5, 3}, Row{6, 3}, Row{7, 4}, Row{100, 50}}) {
        const SnowDrift drift = flat(row.width);
        EXPECT_EQ(drift.columns(), row.columns) << row.width;
        EXPECT_EQ(drift.bed.size(), std::size_t(row.columns));
        EXPECT_EQ(drift.visible.size(), std::size_t(row.columns));
        EXPECT_EQ(drift.capacity.size(), std::size_t(row.columns));
        // The outline holds two values per column: the snow surface first, then the bed, which
        // starts at index columns().
        EXPECT_EQ(drift.shape.size(), std::size_t(2 * row.columns));
    }
}

TEST_F(SnowDriftTest, TheBedDipsIntoRoundedCorners)
{
    const SnowDrift drift(m_random, true, 0, 0, 100, 14, 10);
    // A radius of 10 covers five columns, so the sixth value is already 0. The loop reads the same
    // values inward from both ends, since the dips are symmetric.
    const float expected[] = {-4.43F, -1.90F, -0.75F, -0.20F, -0.013F, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(drift.bed[std::size_t(i)], expected[i], 0.01F) << i;
        EXPECT_NEAR(drift.bed[std::size_t(49 - i)], expected[i], 0.01F) << i;
    }
    EXPECT_NEAR(drift.bedDepth, 4.43F, 0.01F);
    for (int i = 6; i < 44; ++i)
        EXPECT_EQ(drift.bed[std::size_t(i)], 0);
    // The drawn outline ends with the bed.
    EXPECT_EQ(drift.shape[50], drift.bed[0]);
}

TEST_F(SnowDriftTest, CapacityVariesAroundTheDepthAndRespectsTheRoom)
{
    SnowDrift drift = flat(2000, 40);
    for (const float capacity : drift.capacity) {
        EXPECT_GE(capacity, 40 * 0.76F - 0.01F);
        EXPECT_LE(capacity, 40 * 1.14F + 0.01F);
    }
    // A room of 5 lies below the lowest capacity possible here, 40 * 0.76 = 30.4, so every column
    // is limited to exactly 5 whatever its random variation.
    drift.room = 5;
    drift.reshape();
    for (const float capacity : drift.capacity)
        EXPECT_FLOAT_EQ(capacity, 5);
}

TEST_F(SnowDriftTest, DepositsSpreadOverColumnsAroundThePoint)
{
    struct Row {
        bool wide;
        float area;
        int spread; // columns reached on either side
    };
    // The reach grows with the area and with the wide flag. The column just beyond it must stay at
    // exactly 0, which pins the spread from both sides.
    for (const Row& row : {Row{false, 2, 1}, Row{true, 2, 2}, Row{false, 50, 5}, Row{true, 3000, 24}}) {
        SnowDrift drift = flat(400);
        const float past = drift.deposit(row.wide, row.area, drift.columnX(100));
        EXPECT_EQ(past, 0);
        EXPECT_NEAR(total(drift), row.area, row.area * 1e-5F) << row.area;
        EXPECT_GT(drift.heights[std::size_t(100 + row.spread)], 0) << row.area;
        EXPECT_GT(drift.heights[std::size_t(100 - row.spread)], 0) << row.area;
        EXPECT_EQ(drift.heights[std::size_t(100 + row.spread + 1)], 0) << row.area;
        EXPECT_EQ(drift.heights[std::size_t(100 - row.spread - 1)], 0) << row.area;
    }
    SnowDrift drift = flat(400);
    drift.deposit(false, 2, drift.columnX(100));
    // The weights are 1/4, 1/2 and 1/4: the heights add up to 1, and times the column width that
    // is the deposited area of 2.
    EXPECT_FLOAT_EQ(drift.heights[99], 0.25F);
    EXPECT_FLOAT_EQ(drift.heights[100], 0.5F);
    EXPECT_FLOAT_EQ(drift.heights[101], 0.25F);
}

TEST_F(SnowDriftTest, SnowPastTheEndsIsReturned)
{
    SnowDrift drift = flat(20); // 10 columns
    // Centred on the first column, part of the spread has no column to land in. That part comes
    // back as area, so the caller can let it fall on.
    const float past = drift.deposit(true, 200, drift.columnX(0));
    EXPECT_GT(past, 0);
    EXPECT_NEAR(total(drift) + past, 200, 1e-3);
    // Outside the drift everything falls past.
    EXPECT_FLOAT_EQ(flat(20).deposit(true, 8, 5000), 8);
    EXPECT_EQ(flat(20).deposit(true, 0, 110), 0);
    EXPECT_EQ(flat(20).deposit(true, -5, 110), 0);
}

TEST_F(SnowDriftTest, SnowRollsDownhillPreferringTheLeft)
{
    struct Row {
        float left;
        float here;
        float right;
        int restsAt; // relative to the middle
    };
    for (const Row& row :
        {Row{0, 1.5F, 0, -1}, Row{0.5F, 1.5F, 0, 1}, Row{1, 1.5F, 1, 0}, Row{3, 1.5F, 0, 1}, Row{0, 1.5F, 3, -1}}) {
        SnowDrift drift = flat(20);
        // Tall neighbours at 3 and 7 form walls, so the snow can move at most one column from the
        // middle and the result shows a single choice.
        drift.heights.assign(10, 5);
        drift.heights[4] = row.left;
        drift.heights[5] = row.here;
        drift.heights[6] = row.right;
        drift.heights[3] = 5;
        drift.heights[7] = 5;
        EXPECT_EQ(drift.downhill(5), 5 + row.restsAt) << row.left << " " << row.right;
    }
    // A long slope rolls all the way down.
    SnowDrift slope = flat(40);
    for (int i = 0; i < 20; ++i)
        slope.heights[std::size_t(i)] = float(i) * 2;
    EXPECT_EQ(slope.downhill(19), 0);
}

TEST_F(SnowDriftTest, ColumnsMapToPanelPositions)
{
    SnowDrift drift = flat(20);
    drift.offset = {1, 0};
    drift.lead = {1, 3};
    // The left edge is origin + offset + lead = 102.
    EXPECT_EQ(drift.column(101.9F), std::nullopt);
    EXPECT_EQ(drift.column(102), 0);
    EXPECT_EQ(drift.column(121.9F), 9);
    // The span is half open: 102 belongs to column 0, while 122, the right edge of 10 columns,
    // belongs to none.
    EXPECT_EQ(drift.column(122), std::nullopt);
    // Unlike column(), this always yields a valid index: far values clamp to an end and NaN gives
    // 0. Casting such floats straight to an integer would be undefined.
    EXPECT_EQ(drift.nearestColumn(-1e30F), 0);
    EXPECT_EQ(drift.nearestColumn(1e30F), 9);
    EXPECT_EQ(drift.nearestColumn(std::nanf("")), 0);
    EXPECT_FLOAT_EQ(drift.columnX(0), 103);
    drift.heights[2] = 4;
    EXPECT_FLOAT_EQ(drift.bedY(2), 203);
    // The surface lies at a larger y than the bed, 203 + 4, so y grows upwards.
    EXPECT_FLOAT_EQ(drift.surfaceY(2), 207);
}

TEST_F(SnowDriftTest, OccludersAndThePanelEdgeHideColumns)
{
    SnowDrift drift(m_random, true, -10, 100, 100, 14, 0); // columns centred at -9 ... 89
    drift.updateVisible({Bounds{20, 90, 30, 120}, Bounds{50, 102, 60, 120}}, 80);
    for (int i = 0; i < drift.columns(); ++i) {
        const float x = drift.columnX(i);
        // Column centres are odd numbers here, so none falls exactly on 0, 20, 30 or 80 and the
        // choice of < or <= does not affect the result.
        const bool covered = x >= 20 && x < 30; // the second box starts above the probe height
        EXPECT_EQ(drift.visible[std::size_t(i)], x >= 0 && x <= 80 && !covered) << x;
    }
}

TEST_F(SnowDriftTest, ShiftingMovesTheSnowOneColumnAndDropsTheEnd)
{
    SnowDrift drift = flat(10);
    drift.heights = {1, 2, 3, 4, 5};
    const SnowDrift::Dropped left = drift.shift(-1);
    EXPECT_EQ(drift.heights, (std::vector<float>{2, 3, 4, 5, 0}));
    // The dropped column had height 1, hence area 2. Its point is the centre of that column at bed
    // level, and surfaceY adds the lost height.
    EXPECT_FLOAT_EQ(left.area, 2);
    EXPECT_EQ(left.point, (Vec2{101, 200}));
    EXPECT_FLOAT_EQ(left.surfaceY, 201);
    // The last column was emptied by the first shift, so this drop has area 0 but still reports
    // its position.
    const SnowDrift::Dropped right = drift.shift(1);
    EXPECT_EQ(drift.heights, (std::vector<float>{0, 2, 3, 4, 5}));
    EXPECT_FLOAT_EQ(right.area, 0);
    EXPECT_EQ(right.point, (Vec2{109, 200}));
}

TEST_F(SnowDriftTest, ResizingCutsAtTheMovedEnd)
{
    SnowDrift drift = flat(20);
    for (int i = 0; i < 10; ++i)
        drift.heights[std::size_t(i)] = float(i + 1);
    // Anchored at the right: the first 6 columns (1 + ... + 6) go.
    EXPECT_FLOAT_EQ(drift.resize(false, 8), 2 * 21);
    EXPECT_EQ(drift.heights, (std::vector<float>{7, 8, 9, 10}));
    EXPECT_EQ(drift.visible.size(), 4U);
    EXPECT_EQ(drift.resize(false, 7), 0); // still 4 columns
    EXPECT_FLOAT_EQ(drift.resize(true, 4), 2 * 19); // down to 2, keeping the left
    EXPECT_EQ(drift.heights, (std::vector<float>{7, 8}));
    EXPECT_EQ(drift.resize(false, 8), 0);
    EXPECT_EQ(drift.heights, (std::vector<float>{0, 0, 7, 8}));
    EXPECT_EQ(drift.resize(true, 12), 0);
    EXPECT_EQ(drift.heights, (std::vector<float>{0, 0, 7, 8, 0, 0}));
    EXPECT_EQ(drift.shape.size(), 12U);
}

TEST_F(SnowDriftTest, FittingTheRoomSpillsTheExcessToItsHalf)
{
    SnowDrift drift = flat(20);
    drift.room = 5;
    drift.heights[1] = 8;
    drift.heights[7] = 6;
    drift.fitRoom();
    EXPECT_FLOAT_EQ(drift.heights[1], 5);
    EXPECT_FLOAT_EQ(drift.heights[7], 5);
    // Column 1 loses 3 and column 7 loses 1; doubled, these are the areas 6 and 2, each credited
    // to the half it came from.
    EXPECT_FLOAT_EQ(drift.spill.left, 6);
    EXPECT_FLOAT_EQ(drift.spill.right, 2);
    // Without a room nothing is cut.
    SnowDrift open = flat(20);
    open.heights[1] = 800;
    open.fitRoom();
    EXPECT_EQ(open.heights[1], 800);
}

TEST_F(SnowDriftTest, SteepSlopesSlumpAndShedOverOpenEnds)
{
    // With the same peak, three columns are too few to slump and four are enough.
    for (const int columns : {3, 4}) {
        SnowDrift drift = flat(float(2 * columns));
        drift.heights.assign(std::size_t(columns), 0);
        drift.heights[1] = 10;
        drift.updateShape();
        EXPECT_EQ(drift.slump(0.5F), columns == 4) << columns;
    }

    SnowDrift drift = flat(80);
    drift.heights[20] = 30;
    drift.heights[0] = 6;
    drift.updateShape();
    const float before = total(drift);
    EXPECT_TRUE(drift.slump(0.5F));
    EXPECT_LT(drift.heights[20], 30);
    EXPECT_GT(drift.heights[19], 0);
    EXPECT_GT(drift.spill.left, 0); // the end column was above the allowed step
    // Slumping only moves snow: what remains plus both spills must equal the starting area, (30 +
    // 6) * 2 = 72.
    EXPECT_NEAR(total(drift) + drift.spill.left + drift.spill.right, before, 1e-3);
    for (const float height : drift.heights)
        EXPECT_GE(height, 0);

    // The ground's ends are closed: nothing is shed there.
    SnowDrift ground = flat(80, 40, false);
    ground.heights[0] = 20;
    ground.updateShape();
    ground.slump(0.5F);
    EXPECT_EQ(ground.spill.left, 0);
    EXPECT_NEAR(total(ground), 40, 1e-3);
}

TEST_F(SnowDriftTest, TheDrawnShapeSmoothsTheHeightsOverTheBed)
{
    SnowDrift drift = flat(20);
    drift.heights[5] = 16;
    drift.updateShape();
    EXPECT_EQ(drift.top, 16);
    // Smoothing weights five columns by 1, 4, 6, 4, 1 over 16, so a lone 16 shows the weights
    // themselves. The top keeps the raw peak of 16, not the smoothed 6.
    EXPECT_FLOAT_EQ(drift.shape[5], 6);
    EXPECT_FLOAT_EQ(drift.shape[4], 4);
    EXPECT_FLOAT_EQ(drift.shape[3], 1);
    EXPECT_FLOAT_EQ(drift.shape[2], 0);
}

} // namespace
} // namespace nivola::weather
