#include "texts/strings.h"

#include "texts/language.h"

namespace nivola {

using namespace Qt::StringLiterals;

namespace {

Strings english()
{
    Strings s;
    s.settings = {u"Santa"_s, u"Snowman fights"_s, u"Elves building snowmen"_s, u"The Yeti"_s, u"The snowplough"_s,
        u"The train"_s};
    s.menu = {u"No wind"_s, u"Breeze to the left"_s, u"Strong wind to the left"_s, u"Breeze to the right"_s,
        u"Strong wind to the right"_s, u"Changing wind"_s};
    s.weather = {u"Snow"_s, u"Rain"_s, u"Thunderstorm"_s, u"Sakura"_s, u"Leaves"_s, u"Fireflies"_s, u"Starfall"_s,
        u"Piles up on your windows and the Dock"_s, u"Splashes on your windows, with lightning now and then"_s,
        u"Petals that rest on your windows a while"_s, u"Pile up and scatter as you sweep them"_s,
        u"Drift and gather round a still pointer"_s, u"Shooting stars that burst on your windows"_s};
    return s;
}

} // namespace

const Strings& strings(Language)
{
    static const Strings table = english();
    return table;
}

} // namespace nivola
