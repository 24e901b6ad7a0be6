#pragma once

#include "core/json_record.h"
#include "platform/case_names.h"

#include <optional>

namespace nivola {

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

template <>
struct CaseNames<SnowmanLook::Hat> {
    static constexpr const char* name(SnowmanLook::Hat hat)
    {
        switch (hat) {
        case SnowmanLook::Hat::topHat:
            return "topHat";
        case SnowmanLook::Hat::bobble:
            return "bobble";
        case SnowmanLook::Hat::crown:
            return "crown";
        case SnowmanLook::Hat::cowboy:
            return "cowboy";
        case SnowmanLook::Hat::party:
            return "party";
        case SnowmanLook::Hat::earmuffs:
            return "earmuffs";
        case SnowmanLook::Hat::viking:
            return "viking";
        case SnowmanLook::Hat::santa:
            return "santa";
        case SnowmanLook::Hat::elf:
            return "elf";
        case SnowmanLook::Hat::antlers:
            return "antlers";
        case SnowmanLook::Hat::headphones:
            return "headphones";
        case SnowmanLook::Hat::pirate:
            return "pirate";
        }
        return nullptr;
    }
};

template <>
struct CaseNames<SnowmanLook::Face> {
    static constexpr const char* name(SnowmanLook::Face face)
    {
        switch (face) {
        case SnowmanLook::Face::classic:
            return "classic";
        case SnowmanLook::Face::happy:
            return "happy";
        case SnowmanLook::Face::wink:
            return "wink";
        case SnowmanLook::Face::cool:
            return "cool";
        case SnowmanLook::Face::surprised:
            return "surprised";
        case SnowmanLook::Face::sleepy:
            return "sleepy";
        case SnowmanLook::Face::grumpy:
            return "grumpy";
        case SnowmanLook::Face::love:
            return "love";
        case SnowmanLook::Face::tongue:
            return "tongue";
        case SnowmanLook::Face::starEyes:
            return "starEyes";
        case SnowmanLook::Face::blush:
            return "blush";
        case SnowmanLook::Face::mustache:
            return "mustache";
        }
        return nullptr;
    }
};

template <>
struct CaseNames<SnowmanLook::Arms> {
    static constexpr const char* name(SnowmanLook::Arms arms)
    {
        switch (arms) {
        case SnowmanLook::Arms::sticks:
            return "sticks";
        case SnowmanLook::Arms::waving:
            return "waving";
        case SnowmanLook::Arms::mittens:
            return "mittens";
        case SnowmanLook::Arms::broom:
            return "broom";
        case SnowmanLook::Arms::candyCane:
            return "candyCane";
        case SnowmanLook::Arms::cocoa:
            return "cocoa";
        case SnowmanLook::Arms::gift:
            return "gift";
        case SnowmanLook::Arms::flowers:
            return "flowers";
        case SnowmanLook::Arms::snowball:
            return "snowball";
        case SnowmanLook::Arms::lantern:
            return "lantern";
        case SnowmanLook::Arms::balloon:
            return "balloon";
        case SnowmanLook::Arms::wand:
            return "wand";
        }
        return nullptr;
    }
};

template <>
struct CaseNames<SnowmanLook::Outfit> {
    static constexpr const char* name(SnowmanLook::Outfit outfit)
    {
        switch (outfit) {
        case SnowmanLook::Outfit::scarf:
            return "scarf";
        case SnowmanLook::Outfit::stripedScarf:
            return "stripedScarf";
        case SnowmanLook::Outfit::bowTie:
            return "bowTie";
        case SnowmanLook::Outfit::tie:
            return "tie";
        case SnowmanLook::Outfit::sweater:
            return "sweater";
        case SnowmanLook::Outfit::puffer:
            return "puffer";
        case SnowmanLook::Outfit::tuxedo:
            return "tuxedo";
        case SnowmanLook::Outfit::goldChain:
            return "goldChain";
        case SnowmanLook::Outfit::cape:
            return "cape";
        case SnowmanLook::Outfit::lights:
            return "lights";
        case SnowmanLook::Outfit::overalls:
            return "overalls";
        case SnowmanLook::Outfit::bandana:
            return "bandana";
        }
        return nullptr;
    }
};

} // namespace nivola
