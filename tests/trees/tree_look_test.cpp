/*
 * Checks how a TreeLook is stored as JSON and how a TreeShape measures a tree from its level.
 * Looks go out through Json and back through decoded, which uses the bounded parser, and have to
 * come back equal. Reading keeps a whole-number level as stored, even 9 or -4; it is TreeShape
 * that brings it into 0 to 5.
 */
#include "trees/layer.h"
#include "trees/tree_look.h"

#include "core/json_record.h"
#include "core/language_choice.h"
#include "core/saved_mirrors.h"
#include "platform/bounded_json.h"
#include "texts/strings.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

namespace nivola::trees {
namespace {

using enum TreeTrim;

TreeLook decoded(const char* text)
{
    return parseJson<ParsedJson>(QByteArrayView(text)).get<TreeLook>();
}

// Each topper, with every trim, comes back from storage as it went in, and each has a title.
TEST(TreeLook, EveryTopperAndTrimComesBackFromStorageAndHasATitle)
{
    const auto trims = allCases<TreeTrim>();
    const TreeLook everyTrim{3, std::nullopt, TreeTrims(trims.begin(), trims.end())};
    EXPECT_EQ(decoded(Json(everyTrim).dump().c_str()), everyTrim);
    for (TreeTrim trim : trims)
        EXPECT_FALSE(title(trim).isEmpty()) << caseName(trim);
    for (TreeTopper topper : allCases<TreeTopper>()) {
        const TreeLook look{1, topper, {baubles}};
        EXPECT_EQ(decoded(Json(look).dump().c_str()), look) << caseName(topper);
        EXPECT_FALSE(title(topper).isEmpty()) << caseName(topper);
    }
    // Stored names are matched with their case, so the capital makes this one unknown.
    EXPECT_EQ(caseNamed<TreeTopper>(u"Star"), std::nullopt);
}

TEST(TreeLook, NamesTheSixSizesAndTheTrimsInEnglish)
{
    const test::SavedMirrors saved;
    setCurrentLanguage(Language::en);
    const QStringList sizes = TreeLook::sizeNames();
    ASSERT_EQ(sizes.size(), 6);
    for (const QString& name : sizes)
        EXPECT_FALSE(name.isEmpty());
    // A title need not follow the enum's name: tinsel is shown as garland.
    EXPECT_EQ(title(tinsel), strings(Language::en).tree.garland);
    EXPECT_EQ(title(candy), strings(Language::en).tree.candyCanes);
}

TEST(TreeLook, ReadsLeniently)
{
    struct Row {
        const char* json;
        TreeLook look;
    };
    // A value of the wrong type falls back to its default, level 2, no topper or no trims, and 3.5
    // counts as wrong for a level. Inside the trims an unknown name is dropped and a repeat counts
    // once, but one item that is not a string empties the whole list.
    const std::vector<Row> rows{
        {R"({})", {2, std::nullopt, {}}},
        {R"({"level":"big","topper":null,"trims":null})", {2, std::nullopt, {}}},
        {R"({"level":3.5})", {2, std::nullopt, {}}},
        {R"({"level":9,"topper":"angel","trims":[]})", {9, TreeTopper::angel, {}}},
        {R"({"level":-4,"topper":"crown"})", {-4, std::nullopt, {}}},
        {R"({"topper":7})", {2, std::nullopt, {}}},
        {R"({"trims":["baubles","glitter","lights","baubles"]})", {2, std::nullopt, {baubles, lights}}},
        {R"({"trims":["baubles",3]})", {2, std::nullopt, {}}},
        {R"({"trims":"baubles"})", {2, std::nullopt, {}}},
        {R"({"level":0,"topper":"santaHat","trims":["snowmen","tinsel"]})",
            {0, TreeTopper::santaHat, {tinsel, snowmen}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        EXPECT_EQ(decoded(row.json), row.look);
    }
    // Leniency ends at the outermost value: an array or a string in place of the object throws.
    EXPECT_THROW(decoded("[1]"), nlohmann::json::exception);
    EXPECT_THROW(decoded("\"star\""), nlohmann::json::exception);
}

TEST(TreeLook, WritesLevelAndTrimsAlwaysAndTheTopperOnlyWhenThere)
{
    EXPECT_EQ(Json(TreeLook{1, std::nullopt, {}}).dump(), R"({"level":1,"trims":[]})");
    const TreeLook dressed{5, TreeTopper::moon, {snowmen, baubles, icicles}};
    // The trims are given out of order and written in the enum's order, so equal looks give equal
    // text.
    EXPECT_EQ(Json(dressed).dump(), R"({"level":5,"topper":"moon","trims":["baubles","icicles","snowmen"]})");
    EXPECT_EQ(decoded(Json(dressed).dump().c_str()), dressed);
}

TEST(TreeShape, MeasuresEachSize)
{
    struct Row {
        std::int64_t asked;
        std::int64_t level;
        double height, half, trunkTop, trunkHalf;
        std::size_t tiers;
    };
    // Levels outside 0 to 5 land on the nearest end. The trunk's figures follow from the others:
    // on level 0, 4 + 0.08 × 96 = 11.68 and 0.13 × 42 = 5.46.
    const std::vector<Row> rows{
        {std::numeric_limits<std::int64_t>::min(), 0, 96, 42, 11.68, 5.46, 2},
        {-3, 0, 96, 42, 11.68, 5.46, 2},
        {0, 0, 96, 42, 11.68, 5.46, 2},
        {1, 1, 150, 64, 16, 8.32, 3},
        {2, 2, 230, 94, 22.4, 12.22, 4},
        {3, 3, 320, 124, 29.6, 16.12, 5},
        {4, 4, 430, 152, 38.4, 19.76, 6},
        {5, 5, 560, 180, 48.8, 23.4, 8},
        {9, 5, 560, 180, 48.8, 23.4, 8},
        {std::numeric_limits<std::int64_t>::max(), 5, 560, 180, 48.8, 23.4, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.asked);
        const TreeShape shape(row.asked);
        EXPECT_EQ(shape.level, row.level);
        EXPECT_DOUBLE_EQ(shape.height, row.height);
        EXPECT_DOUBLE_EQ(shape.half, row.half);
        EXPECT_NEAR(shape.trunkTop, row.trunkTop, 1e-9);
        EXPECT_NEAR(shape.trunkHalf, row.trunkHalf, 1e-9);
        ASSERT_EQ(shape.tiers.size(), row.tiers);
        // Tiers run from the bottom up: the first starts where the trunk ends and has the full
        // half-width, the last ends at the tip.
        EXPECT_DOUBLE_EQ(shape.tiers.front().hem, shape.trunkTop);
        EXPECT_DOUBLE_EQ(shape.tiers.front().half, shape.half);
        EXPECT_NEAR(shape.tiers.back().apex, shape.height, 1e-9);
        EXPECT_NEAR(shape.tiers.back().half, 0.38 * shape.half, 1e-9);
        // The shape keeps the clamped level, so one asked for at -3 equals one asked for at 0.
        EXPECT_EQ(shape, TreeShape(row.level));
    }
}

TEST(TreeShape, StacksOverlappingTiers)
{
    // Each tier is 77.46 tall and starts 43.38 above the one before, so neighbours overlap by
    // 34.08. The halves shrink evenly, about 19.43 a step, from 94 to 0.38 × 94 = 35.72.
    const std::vector<TreeShape::Tier> level2{
        {22.40, 99.86, 94.00}, {65.78, 143.24, 74.57}, {109.16, 186.62, 55.15}, {152.54, 230.00, 35.72}};
    const TreeShape shape(2);
    ASSERT_EQ(shape.tiers.size(), level2.size());
    for (std::size_t i = 0; i < level2.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(shape.tiers[i].hem, level2[i].hem, 0.01);
        EXPECT_NEAR(shape.tiers[i].apex, level2[i].apex, 0.01);
        EXPECT_NEAR(shape.tiers[i].half, level2[i].half, 0.01);
    }
}

TEST(TreeShape, SizesOrnamentsAndToppersByTheClampedLevel)
{
    EXPECT_DOUBLE_EQ(TreeShape::ornamentSize(0), 8.5);
    EXPECT_DOUBLE_EQ(TreeShape::ornamentSize(5), 16.5);
    EXPECT_DOUBLE_EQ(TreeShape::ornamentSize(1'000'000'000'000), 16.5);
    // 15, 25 and 40 fit 15 plus 5 a level, with -7 taken as 0 and 99 as 5.
    EXPECT_DOUBLE_EQ(TreeShape::topperSize(-7), 15);
    EXPECT_DOUBLE_EQ(TreeShape::topperSize(2), 25);
    EXPECT_DOUBLE_EQ(TreeShape::topperSize(99), 40);
}

} // namespace
} // namespace nivola::trees
