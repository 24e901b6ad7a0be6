/*
 * Turns a tree's look into names, JSON and geometry. Names come from the texts of the current
 * language at each call, while JSON uses the fixed case names, so a stored look does not depend on
 * the language. A look's level passes through JSON unchanged and is clamped only when a TreeShape
 * is built or a size is asked for.
 */
#include "trees/tree_look.h"

#include "core/json_record.h"
#include "core/language_choice.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "trees/layer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace nivola::trees {

namespace {

const Strings::Tree& texts()
{
    return strings(currentLanguage()).tree;
}

// Height, half width and number of tiers of each size.
struct Size {
    double height;
    double half;
    int tiers;
};

// The index is the level, so the rows must match the range that clampLevel() allows and the order
// of sizeNames().
constexpr std::array<Size, 6> sizes{{
    {96, 42, 2},
    {150, 64, 3},
    {230, 94, 4},
    {320, 124, 5},
    {430, 152, 6},
    {560, 180, 8},
}};

// Each tier starts this share of a tier's height above the one below it.
constexpr double tierRise = 0.56;
// The top tier is this share of the bottom one narrower.
constexpr double tierNarrowing = 0.62;

} // namespace

QString title(TreeTopper topper)
{
    const Strings::Tree& t = texts();
    switch (topper) {
    case TreeTopper::star:
        return t.star;
    case TreeTopper::snowflake:
        return t.snowflake;
    case TreeTopper::bow:
        return t.bow;
    case TreeTopper::bell:
        return t.bell;
    case TreeTopper::heart:
        return t.heart;
    case TreeTopper::spire:
        return t.spire;
    case TreeTopper::angel:
        return t.angel;
    case TreeTopper::moon:
        return t.moon;
    case TreeTopper::santaHat:
        return t.santaHat;
    case TreeTopper::bird:
        return t.bird;
    }
    // Reached only by a value that is none of the enum's cases.
    return {};
}

QString title(TreeTrim trim)
{
    const Strings::Tree& t = texts();
    switch (trim) {
    case TreeTrim::baubles:
        return t.baubles;
    case TreeTrim::lights:
        return t.lights;
    case TreeTrim::tinsel:
        // The text is named garland, but the stored case name stays tinsel.
        return t.garland;
    case TreeTrim::candy:
        return t.candyCanes;
    case TreeTrim::bells:
        return t.bells;
    case TreeTrim::gingerbread:
        return t.gingerbread;
    case TreeTrim::bows:
        return t.bows;
    case TreeTrim::stars:
        return t.stars;
    case TreeTrim::snowflakes:
        return t.snowflakes;
    case TreeTrim::icicles:
        return t.icicles;
    case TreeTrim::pinecones:
        return t.pinecones;
    case TreeTrim::hearts:
        return t.hearts;
    case TreeTrim::goldBows:
        return t.goldBows;
    case TreeTrim::silverBows:
        return t.silverBows;
    case TreeTrim::presents:
        return t.presents;
    case TreeTrim::mittens:
        return t.mittens;
    case TreeTrim::stockings:
        return t.stockings;
    case TreeTrim::snowmen:
        return t.snowmen;
    }
    return {};
}

QStringList TreeLook::sizeNames()
{
    const Strings::Tree& t = texts();
    return {t.bonsai, t.shrub, t.tree, t.bigTree, t.tooBig, t.callSomeone};
}

void to_json(Json& json, const TreeLook& look)
{
    Json written = Json::object();
    written["level"] = look.level;
    if (look.topper)
        written["topper"] = std::string(caseName(*look.topper));
    Json trims = Json::array();
    for (const TreeTrim trim : look.trims)
        trims.push_back(std::string(caseName(trim)));
    written["trims"] = std::move(trims);
    json = std::move(written);
}

void from_json(const ParsedJson& json, TreeLook& look)
{
    if (!json.is_object())
        throw ParsedJson::type_error::create(302, "a tree's look must be a JSON object", &json);
    const TreeLook fallback;

    const auto level = json.find("level");
    // A number written as 3.0 is a float to the JSON library, not an integer, so it reads as the
    // fallback 2.
    look.level = level != json.end() && level->is_number_integer() ? level->get<std::int64_t>() : fallback.level;

    // Cleared first, so a look that is read into again keeps nothing of its earlier topper.
    look.topper.reset();
    const auto topper = json.find("topper");
    if (topper != json.end() && topper->is_string())
        look.topper = caseNamed<TreeTopper>(QString::fromStdString(topper->get<std::string>()));

    // Cleared before the early return, which thus leaves no trims. One entry that is not text
    // drops the whole list, while an unknown name drops only itself.
    look.trims.clear();
    const auto trims = json.find("trims");
    if (trims == json.end() || !trims->is_array()
        || !std::all_of(trims->begin(), trims->end(), [](const ParsedJson& t) { return t.is_string(); }))
        return;
    for (const ParsedJson& text : *trims) {
        if (const auto trim = caseNamed<TreeTrim>(QString::fromStdString(text.get<std::string>())))
            look.trims.insert(*trim);
    }
}

TreeShape::TreeShape(std::int64_t wanted)
    : level(clampLevel(wanted))
{
    // The index is the clamped member, not `wanted`, which may lie outside the table.
    const Size& size = sizes[std::size_t(level)];
    height = size.height;
    half = size.half;
    trunkTop = 0.08 * height + 4;
    trunkHalf = std::max(0.13 * half, 5.0);
    const int count = size.tiers;
    // Solved so that the top tier's apex lands exactly on the height. At level 0 the trunk top is
    // 0.08 * 96 + 4 = 11.68 and the step is 84.32 / 1.56, about 54.05; the second hem then sits at
    // 41.95 and its apex at 96.
    const double step = (height - trunkTop) / ((count - 1) * tierRise + 1);
    const double narrowingSteps = std::max(count - 1, 1);
    tiers.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const double hem = trunkTop + tierRise * i * step;
        // The narrowing runs from nothing at the bottom to its full share at the top, so level 0
        // has half widths of 42 and 42 * 0.38 = 15.96.
        tiers.push_back({hem, hem + step, half * (1 - tierNarrowing * i / narrowingSteps)});
    }
}

std::int64_t TreeShape::clampLevel(std::int64_t level)
{
    return std::clamp(level, smallest, largest);
}

double TreeShape::ornamentSize(std::int64_t level)
{
    // Runs from 8.5 at level 0 to 16.5 at level 5.
    return 1.6 * double(clampLevel(level)) + 8.5;
}

double TreeShape::topperSize(std::int64_t level)
{
    // Runs from 15 at level 0 to 40 at level 5.
    return 5 * double(clampLevel(level)) + 15;
}

} // namespace nivola::trees
