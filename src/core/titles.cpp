/*
 * Maps weather kinds, visitors and winds to the words shown for them. Each public function takes
 * the string table of the current language from `texts()`, picks one group of it and switches over
 * the enumeration. The switches have no default label, so a compiler that warns about unhandled
 * cases can point here when a case is added.
 */
#include "core/titles.h"

#include "core/language_choice.h"
#include "core/layer.h"
#include "texts/strings.h"

namespace nivola::core {

namespace {

const Strings& texts()
{
    // The language is read at each call, so a change shows at the next lookup, while a title
    // already handed out stays as it was.
    return strings(currentLanguage());
}

} // namespace

QString title(ScreenWeather weather)
{
    const Strings::Weather& w = texts().weather;
    switch (weather) {
    case ScreenWeather::snow:
        return w.snow;
    case ScreenWeather::rain:
        return w.rain;
    case ScreenWeather::sakura:
        return w.sakura;
    case ScreenWeather::leaves:
        return w.leaves;
    case ScreenWeather::fireflies:
        return w.fireflies;
    case ScreenWeather::starfall:
        return w.starfall;
    }
    // Reached only by a value outside the cases, such as one cast from a number; the result is
    // then a null text.
    return {};
}

QString detail(ScreenWeather weather)
{
    const Strings::Weather& w = texts().weather;
    switch (weather) {
    case ScreenWeather::snow:
        return w.snowDetail;
    case ScreenWeather::rain:
        return w.rainDetail;
    case ScreenWeather::sakura:
        return w.sakuraDetail;
    case ScreenWeather::leaves:
        return w.leavesDetail;
    case ScreenWeather::fireflies:
        return w.firefliesDetail;
    case ScreenWeather::starfall:
        return w.starfallDetail;
    }
    return {};
}

QString title(Visitor visitor)
{
    const Strings::Settings& s = texts().settings;
    switch (visitor) {
    case Visitor::santa:
        return s.visitorSanta;
    case Visitor::snowmen:
        return s.visitorSnowmen;
    case Visitor::elves:
        return s.visitorElves;
    case Visitor::yeti:
        return s.visitorYeti;
    case Visitor::plough:
        return s.visitorPlough;
    case Visitor::train:
        return s.visitorTrain;
    }
    return {};
}

QString title(Wind wind)
{
    const Strings::Menu& m = texts().menu;
    switch (wind) {
    case Wind::none:
        return m.noWind;
    case Wind::gentleLeft:
        return m.breezeLeft;
    case Wind::strongLeft:
        return m.strongWindLeft;
    case Wind::gentleRight:
        return m.breezeRight;
    case Wind::strongRight:
        return m.strongWindRight;
    case Wind::changing:
        return m.changingWind;
    }
    return {};
}

} // namespace nivola::core
