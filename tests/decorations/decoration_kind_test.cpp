#include "decorations/decoration_kind.h"

#include <QString>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace nivola {
namespace {

struct KindRow {
    Decoration kind{};
    QSizeF size;
    DecorationPivot pivot;
};

// A row for every kind that is not stretched, and the lights at their default shape.
const KindRow kindRows[] = {
    {Decoration::lights, {260, 64}, {{130, 56}, 0}},
    {Decoration::candle, {52, 112}, {{26, 2}, 0.018}},
    {Decoration::redBauble, {60, 128}, {{30, 125}, 0.045}},
    {Decoration::goldBauble, {60, 128}, {{30, 125}, 0.045}},
    {Decoration::star, {72, 72}, {{36, 36}, 0.035}},
    {Decoration::wreath, {100, 100}, {{50, 92}, 0.02}},
    {Decoration::stocking, {70, 98}, {{12, 94}, 0.03}},
    {Decoration::candyCane, {52, 100}, {{23, 80}, 0.035}},
    {Decoration::gift, {80, 82}, {{40, 2}, 0.018}},
    {Decoration::bells, {86, 82}, {{43, 76}, 0.04}},
    {Decoration::gingerbread, {72, 86}, {{36, 2}, 0.018}},
    {Decoration::holly, {86, 62}, {{43, 2}, 0.018}},
    {Decoration::santaHat, {94, 76}, {{47, 2}, 0.018}},
    {Decoration::snowGlobe, {76, 94}, {{38, 2}, 0.018}},
    {Decoration::cocoa, {82, 88}, {{41, 2}, 0.018}},
    {Decoration::boat, {96, 96}, {{48, 4}, 0.04}},
    {Decoration::campfire, {112, 120}, {{56, 2}, 0}},
    {Decoration::reindeer, {116, 118}, {{58, 2}, 0.018}},
    {Decoration::greenGift, {80, 82}, {{40, 2}, 0.018}},
    {Decoration::penguin, {76, 100}, {{38, 2}, 0.018}},
    {Decoration::koala, {84, 100}, {{42, 2}, 0.018}},
    {Decoration::polarBear, {88, 98}, {{44, 2}, 0.018}},
    {Decoration::fox, {90, 100}, {{45, 2}, 0.018}},
    {Decoration::owl, {80, 100}, {{40, 2}, 0.018}},
};

TEST(DecorationKind, everyKindHasItsSizePivotAndCanvasInCaseOrder)
{
    const auto kinds = allCases<Decoration>();
    ASSERT_EQ(std::size(kinds), std::size(kindRows));
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const KindRow& row = kindRows[i];
        SCOPED_TRACE(rawValue(row.kind).toStdString());
        EXPECT_EQ(kinds[i], row.kind);
        EXPECT_EQ(decorationSize(row.kind), row.size);
        EXPECT_EQ(decorationCanvasSize(row.kind), row.size + QSizeF(24, 24));
        EXPECT_EQ(decorationPivot(row.kind), row.pivot);
    }
}

TEST(DecorationKind, aStretchShapesOnlyTheLights)
{
    const Stretch sloping{500, 0, -60, 0};
    EXPECT_EQ(decorationSize(Decoration::lights, sloping), QSizeF(500, 106));
    EXPECT_EQ(decorationCanvasSize(Decoration::lights, sloping), QSizeF(524, 130));
    EXPECT_EQ(decorationPivot(Decoration::lights, sloping), (DecorationPivot{{250, 98}, 0}));
    EXPECT_EQ(decorationSize(Decoration::candle, sloping), QSizeF(52, 112));
}

TEST(DecorationKind, looksKindsUpByTheirExactCaseName)
{
    EXPECT_EQ(caseNamed<Decoration>(u"polarBear"), Decoration::polarBear);
    EXPECT_EQ(displayName(Decoration::polarBear, Language::en), "Polar bear");
    for (const char16_t* text : {u"Lights", u" lights", u""})
        EXPECT_EQ(caseNamed<Decoration>(QStringView(text)), std::nullopt) << QString::fromUtf16(text).toStdString();

    EXPECT_EQ(Json(Decoration::snowGlobe), Json("snowGlobe"));
    EXPECT_EQ(ParsedJson("candyCane").get<Decoration>(), Decoration::candyCane);
    EXPECT_THROW(ParsedJson("Candy cane").get<Decoration>(), nlohmann::json::exception);
}

TEST(DecorationKind, sagRangeHoldsTheWiresLowestAndHighestPoints)
{
    struct Row {
        double dip, rise, low, high;
    };
    const Row rows[] = {
        {18, 0, -18, 0}, // the default sags in the middle
        {-20, 0, 0, 20}, // bowed upward
        {0, 100, 0, 100}, // a straight slope: only the ends count
        {34, 40, -16.94, 40}, // sagging below the lower end
        {42, 0, -42, 0},
    };
    for (const Row& row : rows) {
        const SagRange range = sagRange(row.dip, row.rise);
        EXPECT_NEAR(range.low, row.low, 0.01) << row.dip << ", " << row.rise;
        EXPECT_NEAR(range.high, row.high, 0.01) << row.dip << ", " << row.rise;
    }
}

TEST(DecorationKind, clampingBringsEveryFieldWithinItsLimits)
{
    struct Row {
        Stretch given, clamped;
    };
    const Row rows[] = {
        {{50, 300, 2000, 100}, {110, 260, 1500, 25}}, // the shift's limit uses the clamped length
        {{200, 0, 0, -90}, {200, 0, 0, -70}},
        {{60, 0, 0, -40}, {110, 0, 0, -25}},
        {{9000, -400, -1600, 5000}, {4000, -260, -1500, 1970}},
        {{260, 18, 0, 0}, {260, 18, 0, 0}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.given.clamped(), row.clamped) << row.given.length << ", " << row.given.shift;
}

TEST(DecorationKind, aStretchTravelsAsAnObjectOfItsFourFields)
{
    const Stretch stretch{300, -12.5, 40, 7};
    const Json json = stretch;
    EXPECT_EQ(json.dump(), R"({"length":300.0,"dip":-12.5,"rise":40.0,"shift":7.0})");
    EXPECT_EQ(ParsedJson::parse(json.dump()).get<Stretch>(), stretch);
    // Read as written: the limits are the callers' to apply.
    EXPECT_EQ(ParsedJson::parse(R"({"length":5,"dip":0,"rise":0,"shift":0})").get<Stretch>().length, 5);
    EXPECT_THROW(ParsedJson::parse(R"({"length":300,"dip":0,"rise":0})").get<Stretch>(), nlohmann::json::exception);
}

} // namespace
} // namespace nivola
