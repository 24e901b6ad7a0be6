/*
 * Answers what each kind is called, how it is stored and how much room it takes. The case name
 * serves both as the JSON text and as the fallback when a language has no name for the kind. Sizes
 * and pivots come from one constant table indexed by the enum's value, except for the lights,
 * whose box and pivot are worked out from their Stretch.
 */
#include "decorations/decoration_kind.h"

#include "core/json_record.h"
#include "decorations/layer.h"
#include "texts/strings.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace nivola::decorations {

namespace {

// The fixed geometry of a kind: natural size, pivot and rock amplitude.
struct KindGeometry {
    double width = 0;
    double height = 0;
    double pivotX = 0;
    double pivotY = 0;
    double amplitude = 0;
};

// By case; the lights' row is replaced by their stretch.
constexpr std::array<KindGeometry, caseCount<Decoration>()> geometries{{
    {260, 64, 130, 56, 0}, // lights
    {52, 112, 26, 2, 0.018}, // candle
    {60, 128, 30, 125, 0.045}, // redBauble
    {60, 128, 30, 125, 0.045}, // goldBauble
    {72, 72, 36, 36, 0.035}, // star
    {100, 100, 50, 92, 0.02}, // wreath
    {70, 98, 12, 94, 0.03}, // stocking
    {52, 100, 23, 80, 0.035}, // candyCane
    {80, 82, 40, 2, 0.018}, // gift
    {86, 82, 43, 76, 0.04}, // bells
    {72, 86, 36, 2, 0.018}, // gingerbread
    {86, 62, 43, 2, 0.018}, // holly
    {94, 76, 47, 2, 0.018}, // santaHat
    {76, 94, 38, 2, 0.018}, // snowGlobe
    {82, 88, 41, 2, 0.018}, // cocoa
    {96, 96, 48, 4, 0.04}, // boat
    {112, 120, 56, 2, 0}, // campfire
    {116, 118, 58, 2, 0.018}, // reindeer
    {80, 82, 40, 2, 0.018}, // greenGift
    {76, 100, 38, 2, 0.018}, // penguin
    {84, 100, 42, 2, 0.018}, // koala
    {88, 98, 44, 2, 0.018}, // polarBear
    {90, 100, 45, 2, 0.018}, // fox
    {80, 100, 40, 2, 0.018}, // owl
}};

// The lights' pivot lies this far below the top of their box.
constexpr double lightsPivotDrop = 8;

// The box is as wide as the string and as tall as the wire's own vertical range plus the room
// below and above it: a range of 18 points gives 18 + 38 + 8 = 64.
QSizeF lightsSize(const Stretch& stretch)
{
    const SagRange sag = sagRange(stretch.dip, stretch.rise);
    return {stretch.length, sag.high - sag.low + Stretch::roomBelow + Stretch::roomAbove};
}

} // namespace

QString displayName(Decoration kind, Language language)
{
    const QString raw = rawValue(kind);
    return strings(language).decor.names.value(raw, raw);
}

void to_json(Json& json, Decoration kind)
{
    json = rawValue(kind).toStdString();
}

void from_json(const ParsedJson& json, Decoration& kind)
{
    const std::string text = json.get<std::string>();
    const std::optional<Decoration> named = caseNamed<Decoration>(QString::fromStdString(text));
    if (!named)
        throw ParsedJson::other_error::create(501, "no decoration is called " + text, &json);
    // Assigned only once the name is known, so the caller's value is unchanged when this throws.
    kind = *named;
}

Stretch Stretch::clamped() const
{
    Stretch result;
    result.length = std::clamp(length, minLength, maxLength);
    result.dip = std::clamp(dip, -maxDip, maxDip);
    result.rise = std::clamp(rise, -maxRise, maxRise);
    // The floor of 0 keeps the bounds in order, which std::clamp requires. At the least length,
    // 110, the sag may shift 55 - 30 = 25 points either way.
    const double maxShift = std::max(0.0, result.length / 2 - shiftInset);
    result.shift = std::clamp(shift, -maxShift, maxShift);
    return result;
}

QSizeF decorationSize(Decoration kind, std::optional<Stretch> stretch)
{
    if (kind == Decoration::lights)
        return lightsSize(stretch.value_or(Stretch()));
    // The row is found by position alone, so the table must keep the order of the enum's cases.
    const KindGeometry& geometry = geometries.at(std::size_t(kind));
    return {geometry.width, geometry.height};
}

QSizeF decorationCanvasSize(Decoration kind, std::optional<Stretch> stretch)
{
    // The margin counts twice in each direction: the candle's 52 × 112 box gets a 76 × 136 canvas.
    return decorationSize(kind, stretch) + QSizeF(2 * decorationMargin, 2 * decorationMargin);
}

DecorationPivot decorationPivot(Decoration kind, std::optional<Stretch> stretch)
{
    if (kind == Decoration::lights) {
        const QSizeF size = decorationSize(kind, stretch);
        // With y up, a drop from the top is taken off the height: a box 64 points tall has its
        // pivot at y = 56.
        return {{size.width() / 2, size.height() - lightsPivotDrop}, 0};
    }
    const KindGeometry& geometry = geometries.at(std::size_t(kind));
    return {{geometry.pivotX, geometry.pivotY}, geometry.amplitude};
}

} // namespace nivola::decorations
