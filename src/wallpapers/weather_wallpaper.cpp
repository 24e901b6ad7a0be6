/*
 * Turns a change of the weather or of the setting into a wallpaper choice. Both signals lead to
 * one deferred look, which reads the settings afresh and, while following is on, finds the
 * weather's wallpaper. The day part of the last choice is carried over to it, and the result is
 * either left to the store's request or set at once.
 */
#include "wallpapers/weather_wallpaper.h"

#include "platform/defaults.h"
#include "wallpapers/day_part.h"
#include "wallpapers/layer.h"

#include <QTimer>
#include <algorithm>

namespace nivola::wallpapers {

using namespace Qt::StringLiterals;

WeatherWallpaper::WeatherWallpaper(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    connect(&m_services.settings, &AppSettings::shownWeatherChanged, this, &WeatherWallpaper::changed);
    connect(&m_services.settings, &AppSettings::wallpaperFollowsWeatherChanged, this, &WeatherWallpaper::changed);
    changed();
}

void WeatherWallpaper::changed()
{
    // After the change, never inside the setter that made it; a burst is looked at once.
    if (m_scheduled)
        return;
    m_scheduled = true;
    // The settings are read when the timer fires, so a burst counts by its final state. With
    // `this` as context, the call is dropped if the object goes first.
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        const Weather weather = m_services.settings.shownWeather();
        if (weather && m_services.settings.wallpaperFollowsWeather())
            apply(*weather);
    });
}

QString WeatherWallpaper::paperFor(ScreenWeather weather)
{
    switch (weather) {
    case ScreenWeather::snow:
        return u"snow"_s;
    case ScreenWeather::rain:
        return u"rain"_s;
    case ScreenWeather::sakura:
        return u"stars"_s;
    case ScreenWeather::leaves:
        return u"autumn"_s;
    case ScreenWeather::fireflies:
        return u"fireflies"_s;
    case ScreenWeather::starfall:
        return u"sky"_s;
    }
    // Reached only by a value outside the enumerators; apply() then finds no wallpaper.
    return {};
}

std::optional<QString> WeatherWallpaper::apply(ScreenWeather weather)
{
    const std::vector<Paper>& papers = m_services.papers();
    const QString id = paperFor(weather);
    const auto paper = std::ranges::find_if(papers, [&](const Paper& each) { return each.id == id; });
    if (paper == papers.end())
        return std::nullopt;
    const QString last = m_services.defaults.text(u"lastWallpaper"_s).value_or(QString());
    // The part of the last choice after its wallpaper's id, known by the whole id, so that an id
    // holding a "-" is not cut in two.
    QString suffix;
    // With "autumn-day" as the last choice, the id "autumn" leaves "day", which is kept. A
    // remainder that is no day part lets the search go on to other ids.
    for (const Paper& each : papers) {
        if (last.startsWith(each.id + u'-')) {
            const QString rest = last.mid(each.id.size() + 1);
            const bool isPart = std::ranges::any_of(
                dayParts, [&](const DayPart& part) { return rest == QLatin1StringView(part.name); });
            if (isPart || rest == u"day"_s) {
                suffix = rest;
                break;
            }
        }
    }
    QString variant = paper->id;
    if (paper->daylong) {
        // Only a day-long wallpaper takes a suffix; without a kept part it follows the day, as in
        // "sky-day".
        const bool keptPart = std::ranges::any_of(
            dayParts, [&](const DayPart& part) { return suffix == QLatin1StringView(part.name); });
        variant = paper->id + u'-' + (keptPart ? suffix : u"day"_s);
    }
    // Already the last choice: neither requested nor set again.
    if (variant == last)
        return variant;
    const QString how = u"follows weather"_s;
    // True means the store sets it once the files are there, so setting it here too would come too
    // early.
    if (m_services.request && m_services.request(*paper, variant, how))
        return std::nullopt;
    if (!m_services.setter.set(*paper, variant, how, std::nullopt))
        return std::nullopt;
    return variant;
}

} // namespace nivola::wallpapers
