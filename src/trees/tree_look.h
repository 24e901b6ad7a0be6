#pragma once

#include "core/json_fields.h"
#include "platform/case_names.h"
#include "trees/layer.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace nivola::trees {

// What stands on top of a tree. Stored and sent by its case name; the order of the cases is the
// order the card offers them in.
enum class TreeTopper { star, snowflake, bow, bell, heart, spire, angel, moon, santaHat, bird };

// What hangs on a tree. Stored and sent by its case name; the order of the cases is the order
// the card offers them in and the order ornaments are dealt to a tree's slots.
enum class TreeTrim {
    baubles,
    lights,
    tinsel,
    candy,
    bells,
    gingerbread,
    bows,
    stars,
    snowflakes,
    icicles,
    pinecones,
    hearts,
    goldBows,
    silverBows,
    presents,
    mittens,
    stockings,
    snowmen
};

// A tree's trims, walked in case order.
using TreeTrims = std::set<TreeTrim>;

// The name of a topper or a trim in the current language.
QString title(TreeTopper topper);
QString title(TreeTrim trim);

// How one Christmas tree looks: its size level, its topper and its trims. Stored with every
// standing tree, edited on the tree card and sent to friends. The level is kept as given, even
// outside the six sizes: whatever measures or draws a tree goes through `TreeShape`, which
// clamps it.
struct TreeLook {
    std::int64_t level = 2;
    std::optional<TreeTopper> topper; // none: nothing on top
    TreeTrims trims;

    bool operator==(const TreeLook&) const = default;

    // The names of the six sizes, level 0 to 5, in the current language.
    static QStringList sizeNames();
};

// The look as a JSON object: "level", "topper" only when there is one, and "trims" always (a
// list of case names). Reading is lenient: a level that is absent or not an integer reads as 2;
// a topper that is absent or names no topper as none; trims that are absent or not all texts as
// none, and a text naming no trim is skipped. Only a value that is not an object throws
// nlohmann::json::exception.
void to_json(Json& json, const TreeLook& look);
void from_json(const ParsedJson& json, TreeLook& look);

// The geometry of a tree of one size, in the tree's own points: the origin at the foot of the
// trunk on the ground line, x to the right with the axis at x = 0, y up.
struct TreeShape {
    // One layer of branches: a rounded triangle from its hem up to its apex.
    struct Tier {
        double hem = 0; // y of its lower edge
        double apex = 0; // y of its tip
        double half = 0; // half its width at the hem

        bool operator==(const Tier&) const = default;
    };

    static constexpr std::int64_t smallest = 0;
    static constexpr std::int64_t largest = 5;

    // The shape of the level `wanted`, clamped to the six sizes.
    explicit TreeShape(std::int64_t wanted);

    // `level` brought within the six sizes: what everything that measures a tree by its level
    // uses.
    static std::int64_t clampLevel(std::int64_t level);
    // The size of one ornament, and of the topper, on a tree of `level` (clamped).
    static double ornamentSize(std::int64_t level);
    static double topperSize(std::int64_t level);

    bool operator==(const TreeShape&) const = default;

    std::int64_t level = 0; // 0 to 5
    double height = 0; // from the foot to the tip of the top tier
    double half = 0; // half the width of the bottom tier
    double trunkTop = 0; // where the bottom tier's hem sits
    double trunkHalf = 0; // half the trunk's width
    std::vector<Tier> tiers; // bottom tier first
};

} // namespace nivola::trees

namespace nivola::platform {

template <>
struct CaseNames<trees::TreeTopper> {
    static constexpr const char* name(trees::TreeTopper topper)
    {
        switch (topper) {
        case trees::TreeTopper::star:
            return "star";
        case trees::TreeTopper::snowflake:
            return "snowflake";
        case trees::TreeTopper::bow:
            return "bow";
        case trees::TreeTopper::bell:
            return "bell";
        case trees::TreeTopper::heart:
            return "heart";
        case trees::TreeTopper::spire:
            return "spire";
        case trees::TreeTopper::angel:
            return "angel";
        case trees::TreeTopper::moon:
            return "moon";
        case trees::TreeTopper::santaHat:
            return "santaHat";
        case trees::TreeTopper::bird:
            return "bird";
        }
        return nullptr;
    }
};

template <>
struct CaseNames<trees::TreeTrim> {
    static constexpr const char* name(trees::TreeTrim trim)
    {
        switch (trim) {
        case trees::TreeTrim::baubles:
            return "baubles";
        case trees::TreeTrim::lights:
            return "lights";
        case trees::TreeTrim::tinsel:
            return "tinsel";
        case trees::TreeTrim::candy:
            return "candy";
        case trees::TreeTrim::bells:
            return "bells";
        case trees::TreeTrim::gingerbread:
            return "gingerbread";
        case trees::TreeTrim::bows:
            return "bows";
        case trees::TreeTrim::stars:
            return "stars";
        case trees::TreeTrim::snowflakes:
            return "snowflakes";
        case trees::TreeTrim::icicles:
            return "icicles";
        case trees::TreeTrim::pinecones:
            return "pinecones";
        case trees::TreeTrim::hearts:
            return "hearts";
        case trees::TreeTrim::goldBows:
            return "goldBows";
        case trees::TreeTrim::silverBows:
            return "silverBows";
        case trees::TreeTrim::presents:
            return "presents";
        case trees::TreeTrim::mittens:
            return "mittens";
        case trees::TreeTrim::stockings:
            return "stockings";
        case trees::TreeTrim::snowmen:
            return "snowmen";
        }
        return nullptr;
    }
};

} // namespace nivola::platform
