#pragma once

#include "core/json_fields.h"
#include "decorations/layer.h"
#include "kit/sag_range.h"
#include "platform/case_names.h"
#include "texts/language.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace nivola::decorations {

// The kinds of decoration a user can hang on the desktop. Stored by their case names; the order
// of the cases is the picker's grid order, so it never changes.
enum class Decoration {
    lights,
    candle,
    redBauble,
    goldBauble,
    star,
    wreath,
    stocking,
    candyCane,
    gift,
    bells,
    gingerbread,
    holly,
    santaHat,
    snowGlobe,
    cocoa,
    boat,
    campfire,
    reindeer,
    greenGift,
    penguin,
    koala,
    polarBear,
    fox,
    owl
};

} // namespace nivola::decorations

namespace nivola::platform {

template <>
struct CaseNames<decorations::Decoration> {
    static constexpr const char* name(decorations::Decoration kind)
    {
        switch (kind) {
        case decorations::Decoration::lights:
            return "lights";
        case decorations::Decoration::candle:
            return "candle";
        case decorations::Decoration::redBauble:
            return "redBauble";
        case decorations::Decoration::goldBauble:
            return "goldBauble";
        case decorations::Decoration::star:
            return "star";
        case decorations::Decoration::wreath:
            return "wreath";
        case decorations::Decoration::stocking:
            return "stocking";
        case decorations::Decoration::candyCane:
            return "candyCane";
        case decorations::Decoration::gift:
            return "gift";
        case decorations::Decoration::bells:
            return "bells";
        case decorations::Decoration::gingerbread:
            return "gingerbread";
        case decorations::Decoration::holly:
            return "holly";
        case decorations::Decoration::santaHat:
            return "santaHat";
        case decorations::Decoration::snowGlobe:
            return "snowGlobe";
        case decorations::Decoration::cocoa:
            return "cocoa";
        case decorations::Decoration::boat:
            return "boat";
        case decorations::Decoration::campfire:
            return "campfire";
        case decorations::Decoration::reindeer:
            return "reindeer";
        case decorations::Decoration::greenGift:
            return "greenGift";
        case decorations::Decoration::penguin:
            return "penguin";
        case decorations::Decoration::koala:
            return "koala";
        case decorations::Decoration::polarBear:
            return "polarBear";
        case decorations::Decoration::fox:
            return "fox";
        case decorations::Decoration::owl:
            return "owl";
        }
        return nullptr;
    }
};

} // namespace nivola::platform

namespace nivola::decorations {

// Every kind in case order: allCases<Decoration>(). Its stored name: rawValue(kind); the kind of
// a stored name: caseNamed<Decoration>(text) (platform/case_names.h).

// The kind's name in `language`'s table, or its case name where the table has none.
QString displayName(Decoration kind, Language language);

// A kind travels in JSON as its case name; reading a text that names no kind throws
// nlohmann::json::exception.
void to_json(Json& json, Decoration kind);
void from_json(const ParsedJson& json, Decoration& kind);

// The shape of a string of lights, the one kind that is stretched rather than resized or
// turned: `length` is the width of its natural box, `dip` how far the middle sags below the
// line between the ends (negative bows it upward), `rise` how much higher the right end hangs
// than the left, `shift` how far right of the middle the sag lies.
struct Stretch {
    static constexpr double minLength = 110;
    static constexpr double maxLength = 4000;
    static constexpr double maxDip = 260;
    static constexpr double maxRise = 1500;
    // The sag keeps this far from either end.
    static constexpr double shiftInset = 30;
    // The wire's lowest point lies this high in the natural box, leaving room for the hanging
    // bulbs; the box reaches this far above its highest point.
    static constexpr double roomBelow = 38;
    static constexpr double roomAbove = 8;

    double length = 260;
    double dip = 18;
    double rise = 0;
    double shift = 0;

    // Every field within its limits: the length first, so the shift's limit,
    // max(0, length / 2 - 30), uses the clamped length.
    Stretch clamped() const;

    bool operator==(const Stretch&) const = default;
};

} // namespace nivola::decorations

namespace nivola::core {

template <>
struct JsonRecord<decorations::Stretch> {
    static constexpr auto fields
        = std::tuple{jsonField("length", &decorations::Stretch::length), jsonField("dip", &decorations::Stretch::dip),
            jsonField("rise", &decorations::Stretch::rise), jsonField("shift", &decorations::Stretch::shift)};
};

} // namespace nivola::core

namespace nivola::decorations {

// Where a decoration rocks about, in its natural coordinates, and by at most how many radians
// (0: it never rocks).
struct DecorationPivot {
    QPointF point;
    double amplitude = 0;

    bool operator==(const DecorationPivot&) const = default;
};

// Every operation below reads `stretch` only for the lights, which take the default Stretch when
// given none. Sizes are in points, in a kind's natural coordinates: origin at the bottom left of
// its natural box, y up.

// The canvas of a kind (its layers, pictures and hit mask) is the natural box grown by this on
// every side, so the natural origin lies at (12, 12) of the canvas.
inline constexpr double decorationMargin = 12;

// The natural box.
QSizeF decorationSize(Decoration kind, std::optional<Stretch> stretch = std::nullopt);
// The natural box grown by the margin on every side.
QSizeF decorationCanvasSize(Decoration kind, std::optional<Stretch> stretch = std::nullopt);
DecorationPivot decorationPivot(Decoration kind, std::optional<Stretch> stretch = std::nullopt);

} // namespace nivola::decorations
