#pragma once

#include "texts/layer.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <string_view>

namespace nivola::texts {

// What every language's table fills besides its plain texts: the keys of its dictionaries and the
// lengths of its lists. The keys are identifiers of other parts of the program (their stored case
// names), the same in every language; the enumerations they name are checked against these lists.

// Home.times: the wallpapers' times of day.
inline constexpr std::array<std::string_view, 8> dayPartKeys{
    "dawn", "sunrise", "morning", "midday", "golden", "sunset", "dusk", "night"};

// Home.resolutions: the wallpaper resolution choices.
inline constexpr std::array<std::string_view, 3> resolutionKeys{"auto", "normal", "ultrawide"};

// Decor.names: the decoration kinds.
inline constexpr std::array<std::string_view, 24> decorationKeys{"lights", "candle", "redBauble", "goldBauble", "star",
    "wreath", "stocking", "candyCane", "gift", "bells", "gingerbread", "holly", "santaHat", "snowGlobe", "cocoa",
    "boat", "campfire", "reindeer", "greenGift", "penguin", "koala", "polarBear", "fox", "owl"};

// The snowman look's hats, faces, held things and outfits.
inline constexpr std::array<std::string_view, 12> snowmanHatKeys{"topHat", "bobble", "santa", "crown", "cowboy",
    "party", "earmuffs", "viking", "elf", "antlers", "headphones", "pirate"};
inline constexpr std::array<std::string_view, 12> snowmanFaceKeys{"classic", "happy", "wink", "cool", "surprised",
    "sleepy", "grumpy", "love", "tongue", "starEyes", "blush", "mustache"};
inline constexpr std::array<std::string_view, 12> snowmanHeldKeys{"sticks", "waving", "mittens", "broom", "candyCane",
    "cocoa", "gift", "flowers", "snowball", "lantern", "balloon", "wand"};
inline constexpr std::array<std::string_view, 12> snowmanOutfitKeys{"scarf", "stripedScarf", "bowTie", "tie", "sweater",
    "puffer", "tuxedo", "goldChain", "cape", "lights", "overalls", "bandana"};

// Snowman.names: every item of the four above, in that order.
inline constexpr auto snowmanItemKeys = [] {
    std::array<std::string_view, 48> keys{};
    auto next = keys.begin();
    for (const auto& part : {snowmanHatKeys, snowmanFaceKeys, snowmanHeldKeys, snowmanOutfitKeys})
        next = std::copy(part.begin(), part.end(), next);
    return keys;
}();

inline constexpr qsizetype snowmanQuipCount = 4; // Snowman.quips
inline constexpr qsizetype ageCount = 5; // Game.ages: the game's ages, in order
inline constexpr qsizetype turretCount = 3; // Game.turrets and Game.turretNotes: the turret kinds, in order

} // namespace nivola::texts
