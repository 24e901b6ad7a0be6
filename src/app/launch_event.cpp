/*
 * Flattens the user's settings and the facts of the launch into one map of properties for the
 * launch event, read at the moment of the call.
 */
#include "app/launch_event.h"

#include "app/layer.h"
#include "core/app_settings.h"

#include <QStringList>

namespace nivola::app {

using namespace Qt::StringLiterals;

namespace {

// No weather becomes the word "none", so the property is there either way.
QString weatherName(Weather weather)
{
    return weather ? rawValue(*weather) : u"none"_s;
}

} // namespace

QVariantMap launchEventProperties(const AppSettings& settings, const LaunchFacts& facts)
{
    QStringList away;
    for (Visitor visitor : settings.visitorsAway().members())
        away.append(rawValue(visitor));
    // Sorted by name, so the same visitors give the same list whatever order the set yields them
    // in.
    away.sort();

    // The switches go as booleans, but "onboarded" goes as the text "yes" or "no"; keep each
    // property's type when changing one.
    QVariantMap properties{
        {u"onboarded"_s, settings.seenWelcome() ? u"yes"_s : u"no"_s},
        {u"language"_s, rawValue(settings.language())},
        {u"quiet"_s, facts.quiet},
        {u"at_login"_s, facts.atLogin},
        {u"effect"_s, weatherName(settings.weather())},
        {u"shown"_s, weatherName(settings.shownWeather())},
        {u"match_weather"_s, settings.matchWeather()},
        {u"random_weather"_s, settings.randomWeather()},
        {u"match_season"_s, settings.matchSeason()},
        {u"behind_windows"_s, settings.behindWindows()},
        {u"things_behind_windows"_s, settings.thingsBehindWindows()},
        {u"across_screens"_s, settings.acrossScreens()},
        {u"heavy_snow"_s, settings.heavySnow()},
        {u"deeper_snow"_s, settings.deeperSnow()},
        {u"rainbow"_s, settings.rainbow()},
        {u"wind"_s, rawValue(settings.wind())},
        {u"visitors_away"_s, away},
        {u"pause_on_battery"_s, settings.pauseOnBattery()},
        {u"pause_while_gaming"_s, settings.pauseWhileGaming()},
        {u"smooth_motion"_s, settings.smoothMotion()},
        {u"launch_at_login"_s, facts.launchAtLogin},
    };
    // Left out when unknown, so a 0 means that no decorations are saved.
    if (facts.decorations)
        properties.insert(u"decorations"_s, *facts.decorations);
    return properties;
}

} // namespace nivola::app
