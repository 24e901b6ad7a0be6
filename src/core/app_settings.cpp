#include "core/app_settings.h"

#include "core/language_choice.h"
#include "core/settings_mirrors.h"
#include "core/usage_events.h"
#include "platform/defaults.h"
#include "platform/power_source.h"
#include "platform/preferred_languages.h"

#include <QStringList>

namespace nivola {

using namespace Qt::StringLiterals;

namespace {

// "none" for no effect, as the weather is stored and reported.
QString weatherText(Weather weather)
{
    return weather ? rawValue(*weather) : u"none"_s;
}

} // namespace

AppSettings::AppSettings(Defaults& defaults, PowerSource& power, UsageEvents& events, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_power(power)
    , m_events(events)
{
    load();
    connect(&m_power, &PowerSource::changed, this, &AppSettings::checkPower);
}

// Loading: each value read as its type, the default when absent or of another type. The reads
// publish nothing; only the clean-up of a mode next to a chosen effect runs change handling.
void AppSettings::load()
{
    auto readBool = [&](const char* key, bool fallback) { return m_defaults.boolean(key).value_or(fallback); };

    m_switchedFrom = u"settings"_s;
    m_weather = caseNamed<ScreenWeather>(m_defaults.text("weather").value_or(QString()));
    m_seenWelcome = readBool("seenWelcome", false);
    m_language = chosenLanguage(m_defaults, preferredLanguages());
    setCurrentLanguage(m_language);
    m_heavySnow = readBool("heavySnow", false);
    m_lightning = readBool("lightning", true);
    m_rainbow = readBool("rainbow", false);
    m_wind = caseNamed<Wind>(m_defaults.text("wind").value_or(QString())).value_or(Wind::none);
    currentWind = m_wind;

    m_behindWindows = readBool("behindWindows", true);
    m_thingsBehindWindows = readBool("thingsBehindWindows", false);
    currentThingsBehindWindows = m_thingsBehindWindows;
    m_keepClear = readBool("keepClear", false);
    m_deeperSnow = readBool("deeperSnow", false);
    m_shakeSnowOff = readBool("shakeSnowOff", true);
    m_ploughDock = readBool("ploughDock", false);
    m_ploughEvery = m_defaults.integer("ploughEvery").value_or(0);
    m_ploughSnowmen = readBool("ploughSnowmen", true);
    loadVisitorsAway();

    m_oftenVisits = readBool("oftenVisits", false);
    currentOftenVisits = m_oftenVisits;
    if (const auto off = m_defaults.list("screensOff")) {
        for (const auto& item : *off) {
            if (item.is_string())
                m_screensOff.insert(QString::fromStdString(item.get<std::string>()));
        }
    }
    m_mainScreen = m_defaults.text("mainScreen");
    m_acrossScreens = readBool("acrossScreens", true);
    currentAcrossScreens = m_acrossScreens;
    m_snowballs = readBool("snowballs", true);
    m_wallpaperFollowsWeather = readBool("wallpaperFollowsWeather", false);
    m_pauseOnBattery = readBool("pauseOnBattery", false);
    m_smoothMotion = readBool("smoothMotion", false);
    m_pauseWhileGaming = readBool("pauseWhileGaming", true);

    // At most one weather mode, the first in order winning.
    m_matchWeather = readBool("matchWeather", false);
    m_randomWeather = readBool("randomWeather", false) && !m_matchWeather;
    m_matchSeason = readBool("matchSeason", false) && !m_matchWeather && !m_randomWeather;
    if ((m_matchWeather || m_randomWeather || m_matchSeason) && m_weather) {
        setWeather(std::nullopt);
        m_defaults.setText("weather", u"none"_s);
    }

    checkPower();
    updateShownWeather();
}

void AppSettings::loadVisitorsAway()
{
    VisitorSet away;
    if (const auto stored = m_defaults.list("visitorsAway")) {
        for (const auto& item : *stored) {
            if (!item.is_string())
                continue;
            if (const auto visitor = caseNamed<Visitor>(QString::fromStdString(item.get<std::string>())))
                away.insert(*visitor);
        }
    }
    // Only "trainVisits" says the train comes: missing, it stays away.
    if (!m_defaults.boolean("trainVisits").value_or(false))
        away.insert(Visitor::train);
    // The elves came later than the others: whoever had sent every other visitor away gets them
    // sent away too, once.
    if (!m_defaults.boolean("elvesKnown").value_or(false)) {
        m_defaults.setBoolean("elvesKnown", true);
        const bool allOthersAway = away.contains(Visitor::santa) && away.contains(Visitor::snowmen)
            && away.contains(Visitor::yeti) && away.contains(Visitor::plough);
        if (allOthersAway) {
            away.insert(Visitor::elves);
            storeVisitorsAway(away);
        }
    }
    m_visitorsAway = away;
    currentVisitorsAway = away;
}

// Publishing

bool AppSettings::storeBool(bool& field, const char* key, bool value, BoolSignal signal, std::atomic<bool>* mirror)
{
    m_defaults.setBoolean(key, value);
    if (mirror)
        *mirror = value;
    return publish(field, value, signal);
}

void AppSettings::reportSwitch(bool changed, const QString& name, bool on, const QVariantMap& properties)
{
    if (changed)
        m_events.trackToggle(name, on, properties);
}

// Stored choices

void AppSettings::setWeather(Weather weather)
{
    const Weather old = m_weather;
    m_defaults.setText("weather", weatherText(weather));
    const bool changedNow = publish(m_weather, weather, &AppSettings::weatherChanged);
    if (weather) {
        for (Mode mode : {Mode::matchWeather, Mode::randomWeather, Mode::matchSeason}) {
            if (modeField(mode))
                setMode(mode, false);
        }
    }
    updateShownWeather();

    // Effects are reported from the end of onboarding on.
    if (!m_seenWelcome || !changedNow)
        return;
    if (old) {
        QVariantMap properties{{u"effect"_s, rawValue(*old)}, {u"next"_s, weatherText(weather)}};
        if (const auto seconds = m_events.featureStopwatch(u"effect "_s + rawValue(*old), false))
            properties.insert(u"seconds_on"_s, *seconds);
        m_events.capture(u"effect turned off"_s, properties);
    }
    if (weather) {
        m_events.featureStopwatch(u"effect "_s + rawValue(*weather), true);
        m_events.capture(u"effect turned on"_s, {{u"effect"_s, rawValue(*weather)}, {u"previous"_s, weatherText(old)}});
    }
}

void AppSettings::setSeenWelcome(bool seen)
{
    storeBool(m_seenWelcome, "seenWelcome", seen, &AppSettings::seenWelcomeChanged);
}

void AppSettings::setLanguage(Language language)
{
    m_defaults.setText("language", rawValue(language));
    setCurrentLanguage(language);
    publish(m_language, language, &AppSettings::languageChanged);
}

void AppSettings::pickLanguage(Language language, const QString& place)
{
    setLanguage(language);
    m_events.capture(u"language picked"_s, {{u"language"_s, rawValue(language)}, {u"place"_s, place}});
}

void AppSettings::setHeavySnow(bool on)
{
    reportSwitch(storeBool(m_heavySnow, "heavySnow", on, &AppSettings::heavySnowChanged), u"heavy snow"_s, on);
}

void AppSettings::setLightning(bool on)
{
    storeBool(m_lightning, "lightning", on, &AppSettings::lightningChanged);
}

void AppSettings::setRainbow(bool on)
{
    reportSwitch(storeBool(m_rainbow, "rainbow", on, &AppSettings::rainbowChanged), u"rainbow"_s, on);
}

void AppSettings::setWind(Wind wind)
{
    const Wind old = m_wind;
    m_defaults.setText("wind", rawValue(wind));
    currentWind = wind;
    if (publish(m_wind, wind, &AppSettings::windChanged))
        m_events.capture(u"wind set"_s, {{u"wind"_s, rawValue(wind)}, {u"previous"_s, rawValue(old)}});
}

void AppSettings::setBehindWindows(bool on)
{
    reportSwitch(storeBool(m_behindWindows, "behindWindows", on, &AppSettings::behindWindowsChanged),
        u"behind windows"_s, on, {{u"from"_s, m_switchedFrom}});
}

void AppSettings::setThingsBehindWindows(bool on)
{
    reportSwitch(storeBool(m_thingsBehindWindows, "thingsBehindWindows", on, &AppSettings::thingsBehindWindowsChanged,
                     &currentThingsBehindWindows),
        u"things behind windows"_s, on, {{u"from"_s, m_switchedFrom}});
}

void AppSettings::setKeepClear(bool on)
{
    reportSwitch(storeBool(m_keepClear, "keepClear", on, &AppSettings::keepClearChanged), u"keep clear"_s, on);
}

void AppSettings::setDeeperSnow(bool on)
{
    reportSwitch(storeBool(m_deeperSnow, "deeperSnow", on, &AppSettings::deeperSnowChanged), u"deeper snow"_s, on);
}

void AppSettings::setShakeSnowOff(bool on)
{
    reportSwitch(
        storeBool(m_shakeSnowOff, "shakeSnowOff", on, &AppSettings::shakeSnowOffChanged), u"shake snow off"_s, on);
}

void AppSettings::setPloughDock(bool on)
{
    reportSwitch(storeBool(m_ploughDock, "ploughDock", on, &AppSettings::ploughDockChanged), u"plough dock"_s, on);
}

void AppSettings::setPloughEvery(qint64 every)
{
    m_defaults.setInteger("ploughEvery", every);
    publish(m_ploughEvery, every, &AppSettings::ploughEveryChanged);
}

void AppSettings::setPloughSnowmen(bool on)
{
    reportSwitch(
        storeBool(m_ploughSnowmen, "ploughSnowmen", on, &AppSettings::ploughSnowmenChanged), u"plough snowmen"_s, on);
}

void AppSettings::storeVisitorsAway(VisitorSet away)
{
    // The train is kept apart, under "trainVisits", true while it comes.
    QStringList names;
    for (Visitor visitor : away.members()) {
        if (visitor != Visitor::train)
            names.append(rawValue(visitor));
    }
    names.sort();
    m_defaults.setTexts("visitorsAway", names);
}

void AppSettings::setVisitorsAway(VisitorSet away)
{
    const VisitorSet old = m_visitorsAway;
    storeVisitorsAway(away);
    m_defaults.setBoolean("trainVisits", !away.contains(Visitor::train));
    currentVisitorsAway = away;
    publish(m_visitorsAway, away, &AppSettings::visitorsAwayChanged);
    for (Visitor visitor : allCases<Visitor>()) {
        if (old.contains(visitor) != away.contains(visitor))
            m_events.trackToggle(u"visitor "_s + rawValue(visitor), !away.contains(visitor));
    }
}

void AppSettings::setOftenVisits(bool on)
{
    reportSwitch(storeBool(m_oftenVisits, "oftenVisits", on, &AppSettings::oftenVisitsChanged, &currentOftenVisits),
        u"often visits"_s, on);
}

void AppSettings::setWallpaperFollowsWeather(bool on)
{
    reportSwitch(storeBool(m_wallpaperFollowsWeather, "wallpaperFollowsWeather", on,
                     &AppSettings::wallpaperFollowsWeatherChanged),
        u"wallpaper follows weather"_s, on);
}

void AppSettings::setSnowballs(bool on)
{
    reportSwitch(storeBool(m_snowballs, "snowballs", on, &AppSettings::snowballsChanged), u"snowballs"_s, on);
}

void AppSettings::setSmoothMotion(bool on)
{
    reportSwitch(storeBool(m_smoothMotion, "smoothMotion", on, &AppSettings::smoothMotionChanged), u"120 fps"_s, on);
}

void AppSettings::setPauseOnBattery(bool on)
{
    const bool changedNow = storeBool(m_pauseOnBattery, "pauseOnBattery", on, &AppSettings::pauseOnBatteryChanged);
    updateShownWeather();
    reportSwitch(changedNow, u"pause on battery"_s, on);
}

void AppSettings::setPauseWhileGaming(bool on)
{
    const bool changedNow
        = storeBool(m_pauseWhileGaming, "pauseWhileGaming", on, &AppSettings::pauseWhileGamingChanged);
    updateShownWeather();
    reportSwitch(changedNow, u"pause while gaming"_s, on);
}

void AppSettings::setMatchWeather(bool on)
{
    setMode(Mode::matchWeather, on);
}

void AppSettings::setRandomWeather(bool on)
{
    setMode(Mode::randomWeather, on);
}

void AppSettings::setMatchSeason(bool on)
{
    setMode(Mode::matchSeason, on);
}

bool& AppSettings::modeField(Mode mode)
{
    switch (mode) {
    case Mode::matchWeather:
        return m_matchWeather;
    case Mode::randomWeather:
        return m_randomWeather;
    case Mode::matchSeason:
        break;
    }
    return m_matchSeason;
}

void AppSettings::setMode(Mode mode, bool on)
{
    struct ModeNames {
        const char* key;
        QString report;
        BoolSignal signal;
    };
    static const ModeNames names[]{
        {"matchWeather", u"match weather"_s, &AppSettings::matchWeatherChanged},
        {"randomWeather", u"random weather"_s, &AppSettings::randomWeatherChanged},
        {"matchSeason", u"match season"_s, &AppSettings::matchSeasonChanged},
    };
    const ModeNames& name = names[std::size_t(mode)];
    reportSwitch(storeBool(modeField(mode), name.key, on, name.signal), name.report, on);

    if (on) {
        setWeather(std::nullopt);
        setHeavySnow(false);
        for (Mode other : {Mode::matchWeather, Mode::randomWeather, Mode::matchSeason}) {
            if (other != mode)
                setMode(other, false);
        }
    } else {
        switch (mode) {
        case Mode::matchWeather:
            setOutsideHeavy(false);
            setOutsideLightning(false);
            setOutside(std::nullopt);
            break;
        case Mode::randomWeather:
            setRandomPick(std::nullopt);
            break;
        case Mode::matchSeason:
            setSeasonPick(std::nullopt);
            break;
        }
    }
    updateShownWeather();
}

void AppSettings::setScreensOff(const std::set<QString>& off)
{
    m_defaults.setTexts("screensOff", QStringList(off.begin(), off.end()));
    publish(m_screensOff, off, &AppSettings::screensOffChanged);
}

void AppSettings::setMainScreen(const std::optional<QString>& screen)
{
    if (screen)
        m_defaults.setText("mainScreen", *screen);
    else
        m_defaults.remove("mainScreen");
    publish(m_mainScreen, screen, &AppSettings::mainScreenChanged);
}

void AppSettings::setAcrossScreens(bool on)
{
    reportSwitch(
        storeBool(m_acrossScreens, "acrossScreens", on, &AppSettings::acrossScreensChanged, &currentAcrossScreens),
        u"across screens"_s, on);
}

// State of the run

void AppSettings::setGame(std::optional<GameFound> game)
{
    publish(m_game, game, &AppSettings::gameChanged);
    updateShownWeather();
}

void AppSettings::setRandomPick(Weather pick)
{
    publish(m_randomPick, pick, &AppSettings::randomPickChanged);
    updateShownWeather();
}

void AppSettings::setSeasonPick(Weather pick)
{
    publish(m_seasonPick, pick, &AppSettings::seasonPickChanged);
    updateShownWeather();
}

void AppSettings::setOutside(Weather outside)
{
    publish(m_outside, outside, &AppSettings::outsideChanged);
    updateShownWeather();
}

void AppSettings::setOutsideHeavy(bool heavy)
{
    publish(m_outsideHeavy, heavy, &AppSettings::outsideHeavyChanged);
}

void AppSettings::setOutsideLightning(bool lightning)
{
    publish(m_outsideLightning, lightning, &AppSettings::outsideLightningChanged);
}

void AppSettings::setOnBattery(bool onBattery)
{
    publish(m_onBattery, onBattery, &AppSettings::onBatteryChanged);
    updateShownWeather();
}

void AppSettings::turnOffEffects()
{
    setWeather(std::nullopt);
    setMatchWeather(false);
    setRandomWeather(false);
    setMatchSeason(false);
}

} // namespace nivola
