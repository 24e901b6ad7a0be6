#include "frame_time.h"
#include "snow_field_probe.h"
#include "weather/layer.h"

#include <gtest/gtest.h>

#include <QRectF>
#include <cmath>
#include <numeric>

namespace nivola::weather {
namespace {

int lumps(const SnowField& field)
{
    return int(std::count_if(
        field.grains().begin(), field.grains().end(), [](const SnowField::Grain& grain) { return grain.lump > 0; }));
}

// A 1000 x 600 panel with an empty sky.
class LooseSnowTest : public ::testing::Test {
protected:
    LooseSnowTest() { SnowFieldProbe::emptySky(m_field); }

    SnowDrift& ground() { return const_cast<SnowDrift&>(m_field.ground()); }
    void groundSnow(float height)
    {
        ground().heights.assign(ground().heights.size(), height);
        ground().updateShape();
    }

    SnowField m_field{false, 1000, 600, Random(23)};
};

TEST_F(LooseSnowTest, AnAreaBecomesUpToSixGrains)
{
    struct Row {
        float area;
        int grains;
    };
    for (const Row& row :
        {Row{0.05F, 0}, Row{0.06F, 1}, Row{2, 1}, Row{3, 1}, Row{17, 5}, Row{18, 6}, Row{30, 6}, Row{3000, 6}}) {
        SnowField field(false, 1000, 600, Random(1));
        SnowFieldProbe::emptySky(field);
        SnowFieldProbe::spawnGrains(field, row.area, {500, 300});
        EXPECT_EQ(int(field.grains().size()), row.grains) << row.area;
        if (row.grains > 0) {
            EXPECT_NEAR(looseArea(field), row.area, row.area * 1e-5F);
        }
        for (const SnowField::Grain& grain : field.grains()) {
            EXPECT_GE(grain.size, 1.1F);
            EXPECT_LE(grain.size, 5);
            EXPECT_EQ(grain.lump, 0);
        }
    }
}

TEST_F(LooseSnowTest, WithTheAirFullLooseSnowLandsOnTheGroundBelowAtOnce)
{
    for (int i = 0; i < SnowField::mostGrains; ++i)
        SnowFieldProbe::addGrain(m_field, {{500, 5000}, {}, 1, 1, 0, 0});
    SnowFieldProbe::spawnGrains(m_field, 30, {200, 300});
    EXPECT_EQ(int(m_field.grains().size()), SnowField::mostGrains);
    EXPECT_NEAR(area(m_field.ground()), 30, 1e-3);
    EXPECT_GT(m_field.ground().heights[100], 0); // under x 200
}

TEST_F(LooseSnowTest, BurstsThrowClumpsAndPuffs)
{
    struct Row {
        float area;
        int lumps; // clumps of 90 or more split into lumps of less than 90
        int grains; // grains that are not lumps
    };
    for (const Row& row : {Row{20, 0, 5}, Row{90, 5, 0}, Row{540, 12, 0}, Row{9000, 120, 0}}) {
        SnowField field(false, 1000, 600, Random(2));
        SnowFieldProbe::emptySky(field);
        bool thrown = false;
        field.setBursts([&] {
            std::vector<SnowBurst> bursts;
            if (!std::exchange(thrown, true))
                bursts.push_back({{500, 300}, row.area, {}});
            return bursts;
        });
        field.update(std::nullopt, 0);
        EXPECT_EQ(lumps(field), row.lumps) << row.area;
        EXPECT_EQ(int(field.grains().size()) - lumps(field), row.grains) << row.area;
        EXPECT_EQ(field.puffs().size(), 24U);
        EXPECT_NEAR(looseArea(field), row.area, row.area * 1e-4F);
        for (const SnowField::Grain& grain : field.grains()) {
            EXPECT_LE(grain.area, 90);
            EXPECT_LE(grain.size, 11);
        }
        field.update(std::nullopt, 0);
        EXPECT_EQ(field.puffs().size(), 24U) << "each burst is thrown once";
    }
}

TEST_F(LooseSnowTest, GrainsAndPuffsKeepToTheirLimits)
{
    m_field.setGroundShown(false); // nothing lands, nothing leaves
    m_field.setBursts([] { return std::vector<SnowBurst>(40, SnowBurst{{500, 300}, 9000, {}}); });
    m_field.update(std::nullopt, 0);
    m_field.update(std::nullopt, 0);
    EXPECT_EQ(int(m_field.grains().size()), SnowField::mostGrains);
    EXPECT_EQ(int(m_field.puffs().size()), SnowField::mostPuffs);
    // What found no room in the air went straight to the ground.
    EXPECT_NEAR(looseArea(m_field) + area(m_field.ground()), 80 * 9000, 80 * 9000 * 1e-3);
}

TEST_F(LooseSnowTest, ALumpSplattersWithAnImpactThatFollowsItsFall)
{
    struct Row {
        float fall; // points per second, downwards
        int puffs;
    };
    // Puffs: Int(0.6 x size x impact + 2) with size 20, impact = fall / 900 within 0.35 ... 1.3.
    for (const Row& row :
        {Row{100, 6}, Row{300, 6}, Row{600, 10}, Row{900, 14}, Row{1000, 15}, Row{1170, 17}, Row{3000, 17}}) {
        SnowField field(false, 1000, 600, Random(2));
        SnowFieldProbe::emptySky(field);
        SnowFieldProbe::addGrain(field, {{500, 0.05F}, {0, -row.fall}, 80, 20, 0.5F, 0});
        field.update(std::nullopt, 0.001F);
        EXPECT_EQ(int(field.puffs().size()), row.puffs) << row.fall;
        // 82 % lies on the ground, the rest flies up as powder.
        EXPECT_NEAR(area(field.ground()), 80 * 0.82F, 0.01F) << row.fall;
        EXPECT_NEAR(looseArea(field), 80 * 0.18F, 0.01F) << row.fall;
    }
}

TEST_F(LooseSnowTest, GrainsLandOnTheHighestSurfaceTheyPassAndSkipTheirOwnDrift)
{
    SnowLedge top;
    top.id = 3;
    top.frame = QRectF(400, 0, 200, 100);
    top.seenAt = 10;
    m_field.setLedges({top}, false, 0);
    const std::uint32_t serial = m_field.ledges().at(3)->serial;
    SnowFieldProbe::addGrain(m_field, {{500, 100.5F}, {0, -60}, 2, 1.5F, 0, 0});
    SnowFieldProbe::addGrain(m_field, {{450, 100.5F}, {0, -60}, 2, 1.5F, 0, serial});
    SnowFieldProbe::addGrain(m_field, {{100, 0.5F}, {0, -60}, 2, 1.5F, 0, 0});
    m_field.update(std::nullopt, 0.02F);
    EXPECT_EQ(m_field.grains().size(), 1U) << "the exempt grain falls on";
    EXPECT_NEAR(area(*m_field.ledges().at(3)), 2, 1e-4);
    EXPECT_NEAR(area(m_field.ground()), 2, 1e-4);
    // Past the sides or the bottom, grains are gone.
    SnowFieldProbe::addGrain(m_field, {{1029, 300}, {600, 0}, 2, 1.5F, 0, 0});
    m_field.update(std::nullopt, 0.02F);
    m_field.setGroundShown(false);
    for (int frame = 0; frame < 60; ++frame)
        m_field.update(std::nullopt, frameTime);
    EXPECT_TRUE(m_field.grains().empty());
}

// Grains look only at the drifts over their column and within reach of their height; that
// must never let one pass through snow the plain rule would land it on.
TEST_F(LooseSnowTest, GrainsNeverFallThroughSnow)
{
    Random random(5);
    scatterWindows(m_field, random, 40, 500, 10);
    int landed = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const SnowDrift& near = *m_field.ledgeList()[std::size_t(trial) % m_field.ledgeList().size()];
        const Vec2 from{random.uniform(-20, 1020), near.origin.y + random.uniform(-12, 18)};
        SnowFieldProbe::addGrain(m_field, {from, {random.uniform(-200, 200), random.uniform(-600, 50)}, 1, 1.2F, 0, 0});
        SnowFieldProbe::stepGrains(m_field, 0.004F); // alone: nothing else moves the snow meanwhile
        const std::vector<SnowField::Grain> after = m_field.grains();
        SnowFieldProbe::emptyAir(m_field);
        // Landed, perhaps with what fell past a drift's end flying on as a smaller grain.
        if (after.empty() || after.front().area < 1) {
            ++landed;
            continue;
        }
        const SnowField::Grain grain = after.front();
        if (grain.velocity.y > 0)
            continue;
        for (const auto& drift : m_field.ledgeList()) {
            const std::optional<int> column = drift->column(grain.position.x);
            if (!column || !drift->visible[std::size_t(*column)])
                continue;
            EXPECT_FALSE(from.y >= drift->bedY(*column) && drift->surfaceY(*column) >= grain.position.y)
                << "trial " << trial << " at " << grain.position.x << "," << grain.position.y;
        }
    }
    EXPECT_GT(landed, 300);
}

TEST_F(LooseSnowTest, OnlyAPointerFasterThanTwentyPointsASecondCarvesTheSnow)
{
    struct Row {
        Vec2 velocity;
        bool carves = false;
        bool heapAhead = false; // else on both sides
    };
    constexpr float exactStep = 1.0F / 64; // exact in binary, like the moves below
    for (const Row& row : {Row{{20, 0}, false, false}, Row{{0, -20}, false, false}, Row{{21, 0}, true, true},
             Row{{320, 0}, true, true}, Row{{-320, 0}, true, true}, Row{{6.4F, -128}, true, false}}) {
        SnowField field(false, 1000, 600, Random(2));
        SnowFieldProbe::emptySky(field);
        SnowDrift& snow = const_cast<SnowDrift&>(field.ground());
        snow.heights.assign(snow.heights.size(), 30);
        snow.updateShape();
        float offered = 0;
        field.setGather([&](float area, Vec2, Vec2) {
            offered += area;
            return area * 0.25F;
        });
        Vec2 pointer{501, 25};
        field.update(pointer, exactStep);
        const float before = area(snow);
        pointer += row.velocity * exactStep;
        field.update(pointer, exactStep); // too soon after the last settling for another one
        EXPECT_EQ(offered > 0, row.carves) << row.velocity.x << "," << row.velocity.y;
        if (!row.carves) {
            EXPECT_TRUE(field.grains().empty());
            continue;
        }
        // Right under the pointer the circle cut down to 15 points (a heap's tail may reach in).
        EXPECT_LE(snow.heights[std::size_t(pointer.x / 2)], 17);
        // Of the cut snow a quarter was caught, 0.6 of the rest heaped back, 0.4 flies.
        EXPECT_NEAR(before - area(snow), offered * (1 - 0.75F * 0.6F), 0.5F);
        EXPECT_NEAR(looseArea(field), offered * 0.75F * 0.4F, 0.01F);
        const float ahead = snow.heights[std::size_t((pointer.x + (row.velocity.x > 0 ? 14 : -14)) / 2)];
        const float behind = snow.heights[std::size_t((pointer.x + (row.velocity.x > 0 ? -14 : 14)) / 2)];
        if (row.heapAhead) {
            EXPECT_GT(ahead, 30);
            EXPECT_LT(behind, 30);
        } else {
            EXPECT_GT(ahead, 30);
            EXPECT_GT(behind, 30);
        }
    }
}

TEST_F(LooseSnowTest, ThePloughsBladeLeavesAWavyBed)
{
    groundSnow(20);
    m_field.update(std::nullopt, frameTime);
    float reported = -1;
    m_field.setPlough([&](float depth) {
        reported = depth;
        return std::optional(SnowBlade{500, 1, 100, 10, false});
    });
    const float depth = m_field.groundDepth();
    m_field.update(std::nullopt, 1.0F / 64); // too soon after the last settling for another one
    EXPECT_FLOAT_EQ(reported, depth);
    // Under the blade (x 486 to 500), out of reach of the heap pushed ahead of it.
    for (int k = 243; k <= 246; ++k) {
        const float bed = (std::abs(std::sin(0.7F * float(k))) + 0.5F) * 10;
        EXPECT_FLOAT_EQ(ground().heights[std::size_t(k)], bed) << k;
    }
    EXPECT_FALSE(m_field.grains().empty());
}

// Frames far apart see the blade far apart: it cuts the whole way it swept, however far a late
// frame of the desk moved it, and a blade that comes back after a pause starts a sweep of its own.
TEST_F(LooseSnowTest, ASlowFrameCutsAllTheBladeSwept)
{
    groundSnow(20);
    m_field.update(std::nullopt, frameTime);
    std::optional<SnowBlade> blade;
    m_field.setPlough([&](float) { return blade; });
    for (int step = 0; step <= 10; ++step) {
        blade = SnowBlade{100 + 30 * float(step), 1, 100, 2, false}; // its front from x 100 to 400
        m_field.update(std::nullopt, 1.0F / 64);
    }
    blade = SnowBlade{700, 1, 100, 2, false}; // three seconds of driving in one frame
    m_field.update(std::nullopt, 1.0F / 64);
    // What it heaps ahead slides back a little; cutting only where it was seen would leave 16.
    const auto swept = ground().heights.begin() + 50; // x 100 to 680
    EXPECT_LT(std::accumulate(swept, swept + 290, 0.0F) / 290, 6);

    blade.reset();
    m_field.update(std::nullopt, 1.0F / 64);
    blade = SnowBlade{950, 1, 100, 2, false};
    m_field.update(std::nullopt, 1.0F / 64);
    EXPECT_GT(ground().heights[420], 19) << "x 840, between the two sweeps";
}

TEST_F(LooseSnowTest, ThePloughsBladePacksTheSnowAhead)
{
    struct Row {
        bool deeper;
        bool onDock;
        float packed;
    };
    for (const Row& row : {Row{false, false, 46}, Row{true, false, 92}, Row{false, true, 25}, Row{true, true, 50}}) {
        SnowField field(false, 1000, 600, Random(2));
        SnowFieldProbe::emptySky(field);
        field.setDeeper(row.deeper);
        SnowLedge dock;
        dock.frame = QRectF(0, 0, 1000, 60);
        field.setLedges({dock}, false, 0);
        SnowDrift& snow = row.onDock ? *field.ledges().at(0) : const_cast<SnowDrift&>(field.ground());
        snow.heights.assign(snow.heights.size(), 120);
        snow.updateShape();
        field.update(std::nullopt, frameTime);
        float reported = -1;
        field.setPlough([&](float depth) {
            reported = depth;
            return std::optional(SnowBlade{300, 1, 100, 10, row.onDock});
        });
        const float depth = field.groundDepth();
        field.update(std::nullopt, 1.0F / 64);
        EXPECT_FLOAT_EQ(reported, row.deeper ? depth / 2 : depth) << "halved with deeper snow";
        for (int k = 151; k < 177; ++k) // the next 54 points
            EXPECT_LE(snow.heights[std::size_t(k)], row.packed + 1e-3F) << k;
        EXPECT_GT(snow.heights[180], row.packed) << "beyond its reach";
        EXPECT_FALSE(field.puffs().empty());
    }
}

TEST_F(LooseSnowTest, TheBladeThrowsTheSnowOffTheEndOfItsRun)
{
    groundSnow(30);
    m_field.update(std::nullopt, frameTime);
    m_field.setPlough([](float) { return std::optional(SnowBlade{980, 1, 200, 2, false}); });
    m_field.update(std::nullopt, 1.0F / 64); // too soon after the last settling for another one
    EXPECT_LE(ground().heights.back(), 3.01F);
    int pastTheEnd = 0;
    for (const SnowField::Grain& grain : m_field.grains())
        pastTheEnd += grain.position.x > 995 ? 1 : 0;
    EXPECT_GT(pastTheEnd, 0);
    // A blade off the drift does nothing; one for a missing Dock neither.
    SnowField field(false, 1000, 600, Random(2));
    SnowFieldProbe::emptySky(field);
    field.setPlough([](float) { return std::optional(SnowBlade{500, 1, 200, 2, true}); });
    field.update(std::nullopt, frameTime);
    EXPECT_TRUE(field.grains().empty());
}

TEST_F(LooseSnowTest, SpritesCarryGrainsThenPuffs)
{
    SnowFieldProbe::addGrain(m_field, {{10, 20}, {1, 2}, 3, 4, 0, 0});
    SnowFieldProbe::addGrain(m_field, {{30, 40}, {5, 6}, 50, 8, 0.5F, 0});
    m_field.setBursts([] { return std::vector<SnowBurst>{{{500, 500}, 1, {}}}; });
    m_field.update(std::nullopt, 0);
    m_field.setBursts(nullptr);
    std::vector<Sprite> sprites(m_field.spriteCount());
    m_field.writeSprites(sprites.data());
    ASSERT_EQ(sprites.size(), m_field.grains().size() + 24);
    EXPECT_EQ(sprites[0].position, (Vec2{10, 20}));
    EXPECT_FLOAT_EQ(sprites[0].alpha, 0.95F);
    EXPECT_FLOAT_EQ(sprites[0].soft, 0.5F);
    EXPECT_FLOAT_EQ(sprites[1].soft, 0.25F);
    EXPECT_FLOAT_EQ(sprites[1].lump, 0.5F);
    const Sprite& puff = sprites.back();
    EXPECT_EQ(puff.velocity, Vec2{});
    EXPECT_FLOAT_EQ(puff.soft, 1);
    EXPECT_FLOAT_EQ(puff.alpha, m_field.puffs().back().alpha);
    // Puffs fade out over their life and are gone after it (the lump's splash too).
    for (int frame = 0; frame < 3 * 60; ++frame)
        m_field.update(std::nullopt, frameTime);
    EXPECT_TRUE(m_field.puffs().empty());
}

} // namespace
} // namespace nivola::weather
