#pragma once

#include "core/json_fields.h"
#include "platform/case_names.h"
#include "snowman/layer.h"

#include <optional>

namespace nivola::snowman {

// How one snowman is dressed. Carried on the bottom ball of every snowman, saved with the
// standing snowmen, edited by the dress-up card and drawn by the snowman painter.
//
// The four enumerations are stored and sent by their case names. The order of their cases is the
// order the card offers them in and the ordinal the painter switches on, so it never changes.
struct SnowmanLook {
    enum class Hat { topHat, bobble, crown, cowboy, party, earmuffs, viking, santa, elf, antlers, headphones, pirate };
    enum class Face { classic, happy, wink, cool, surprised, sleepy, grumpy, love, tongue, starEyes, blush, mustache };
    enum class Arms {
        sticks,
        waving,
        mittens,
        broom,
        candyCane,
        cocoa,
        gift,
        flowers,
        snowball,
        lantern,
        balloon,
        wand
    };
    enum class Outfit {
        scarf,
        stripedScarf,
        bowTie,
        tie,
        sweater,
        puffer,
        tuxedo,
        goldChain,
        cape,
        lights,
        overalls,
        bandana
    };

    // The default is the classic look, which the card's reset also gives.
    std::optional<Hat> hat; // none: a bare head
    Face face = Face::classic;
    Arms arms = Arms::sticks;
    std::optional<Outfit> outfit = Outfit::scarf; // none: nothing worn

    bool operator==(const SnowmanLook&) const = default;
};

// Neckwear is drawn with the head ball, body wear on the body ball.
bool isNeckwear(SnowmanLook::Outfit outfit);

// The look as a JSON object: "hat" and "outfit" only when worn, "bare": true when no outfit is.
// Reading is lenient: a member that is absent, null or names no case falls back to the classic
// look's value; only a value that is not an object throws nlohmann::json::exception.
void to_json(Json& json, const SnowmanLook& look);
void from_json(const ParsedJson& json, SnowmanLook& look);

} // namespace nivola::snowman

namespace nivola::platform {

template <>
struct CaseNames<snowman::SnowmanLook::Hat> {
    static constexpr const char* name(snowman::SnowmanLook::Hat hat)
    {
        switch (hat) {
        case snowman::SnowmanLook::Hat::topHat:
            return "topHat";
        case snowman::SnowmanLook::Hat::bobble:
            return "bobble";
        case snowman::SnowmanLook::Hat::crown:
            return "crown";
        case snowman::SnowmanLook::Hat::cowboy:
            return "cowboy";
        case snowman::SnowmanLook::Hat::party:
            return "party";
        case snowman::SnowmanLook::Hat::earmuffs:
            return "earmuffs";
        case snowman::SnowmanLook::Hat::viking:
            return "viking";
        case snowman::SnowmanLook::Hat::santa:
            return "santa";
        case snowman::SnowmanLook::Hat::elf:
            return "elf";
        case snowman::SnowmanLook::Hat::antlers:
            return "antlers";
        case snowman::SnowmanLook::Hat::headphones:
            return "headphones";
        case snowman::SnowmanLook::Hat::pirate:
            return "pirate";
        }
        return nullptr;
    }
};

template <>
struct CaseNames<snowman::SnowmanLook::Face> {
    static constexpr const char* name(snowman::SnowmanLook::Face face)
    {
        switch (face) {
        case snowman::SnowmanLook::Face::classic:
            return "classic";
        case snowman::SnowmanLook::Face::happy:
            return "happy";
        case snowman::SnowmanLook::Face::wink:
            return "wink";
        case snowman::SnowmanLook::Face::cool:
            return "cool";
        case snowman::SnowmanLook::Face::surprised:
            return "surprised";
        case snowman::SnowmanLook::Face::sleepy:
            return "sleepy";
        case snowman::SnowmanLook::Face::grumpy:
            return "grumpy";
        case snowman::SnowmanLook::Face::love:
            return "love";
        case snowman::SnowmanLook::Face::tongue:
            return "tongue";
        case snowman::SnowmanLook::Face::starEyes:
            return "starEyes";
        case snowman::SnowmanLook::Face::blush:
            return "blush";
        case snowman::SnowmanLook::Face::mustache:
            return "mustache";
        }
        return nullptr;
    }
};

template <>
struct CaseNames<snowman::SnowmanLook::Arms> {
    static constexpr const char* name(snowman::SnowmanLook::Arms arms)
    {
        switch (arms) {
        case snowman::SnowmanLook::Arms::sticks:
            return "sticks";
        case snowman::SnowmanLook::Arms::waving:
            return "waving";
        case snowman::SnowmanLook::Arms::mittens:
            return "mittens";
        case snowman::SnowmanLook::Arms::broom:
            return "broom";
        case snowman::SnowmanLook::Arms::candyCane:
            return "candyCane";
        case snowman::SnowmanLook::Arms::cocoa:
            return "cocoa";
        case snowman::SnowmanLook::Arms::gift:
            return "gift";
        case snowman::SnowmanLook::Arms::flowers:
            return "flowers";
        case snowman::SnowmanLook::Arms::snowball:
            return "snowball";
        case snowman::SnowmanLook::Arms::lantern:
            return "lantern";
        case snowman::SnowmanLook::Arms::balloon:
            return "balloon";
        case snowman::SnowmanLook::Arms::wand:
            return "wand";
        }
        return nullptr;
    }
};

template <>
struct CaseNames<snowman::SnowmanLook::Outfit> {
    static constexpr const char* name(snowman::SnowmanLook::Outfit outfit)
    {
        switch (outfit) {
        case snowman::SnowmanLook::Outfit::scarf:
            return "scarf";
        case snowman::SnowmanLook::Outfit::stripedScarf:
            return "stripedScarf";
        case snowman::SnowmanLook::Outfit::bowTie:
            return "bowTie";
        case snowman::SnowmanLook::Outfit::tie:
            return "tie";
        case snowman::SnowmanLook::Outfit::sweater:
            return "sweater";
        case snowman::SnowmanLook::Outfit::puffer:
            return "puffer";
        case snowman::SnowmanLook::Outfit::tuxedo:
            return "tuxedo";
        case snowman::SnowmanLook::Outfit::goldChain:
            return "goldChain";
        case snowman::SnowmanLook::Outfit::cape:
            return "cape";
        case snowman::SnowmanLook::Outfit::lights:
            return "lights";
        case snowman::SnowmanLook::Outfit::overalls:
            return "overalls";
        case snowman::SnowmanLook::Outfit::bandana:
            return "bandana";
        }
        return nullptr;
    }
};

} // namespace nivola::platform
