#include "decorations/decoration_kind.h"

#include "core/json_record.h"
#include "decorations/layer.h"

#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace nivola::decorations {
namespace {

// Every kind, the lights at their default shape: a box to draw in, the canvas around it with the
// margin on every side, a pivot on the box that rocks it by a small angle at most, and a name.
TEST(DecorationKind, everyKindHasABoxItsCanvasAPivotOnItAndANameInEveryLanguage)
{
    for (Decoration kind : allCases<Decoration>()) {
        SCOPED_TRACE(rawValue(kind).toStdString());
        const QSizeF size = decorationSize(kind);
        EXPECT_GT(size.width(), 0);
        EXPECT_GT(size.height(), 0);
        EXPECT_EQ(decorationCanvasSize(kind),
            size.grownBy({decorationMargin, decorationMargin, decorationMargin, decorationMargin}));
        const DecorationPivot pivot = decorationPivot(kind);
        EXPECT_TRUE(QRectF(QPointF(), size).contains(pivot.point)) << pivot.point.x() << ", " << pivot.point.y();
        EXPECT_GE(pivot.amplitude, 0);
        EXPECT_LT(pivot.amplitude, 0.1);
        for (Language language : allCases<Language>())
            EXPECT_FALSE(displayName(kind, language).isEmpty()) << rawValue(language).toStdString();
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
} // namespace nivola::decorations
