// The stored settings as one table, and the two things every row drives: loading and assigning.

#include "core/app_settings.h"
#include "core/layer.h"

#include "core/language_choice.h"
#include "core/setting_row.h"
#include "core/settings_mirrors.h"
#include "core/stored_form.h"
#include "core/usage_events.h"
#include "core/visitors_away_form.h"
#include "platform/defaults.h"

#include <tuple>
#include <type_traits>
#include <utility>

namespace nivola::core {

namespace {

// Ties each stored setting to one row, which carries its key, fallback, change signal and optional
// mirror, report and handling steps. load() reads the rows in order straight into the members and
// mirrors, then settles the settings that exclude each other and works out the weather shown. A
// setter names its member, and Table::assign() finds the row by that member to write, mirror,
// publish, report and handle the value. A new setting therefore needs both a row and a setter.
template <auto member>
using Row = SettingRow<member>;

template <auto member>
using ValueOf = typename MemberOf<member>::Value;

} // namespace

struct AppSettings::Table {
    // The return type is deduced, so the definition has to stand above the functions that call
    // rows().
    static const auto& rows();
    static void load(AppSettings& settings);
    // Writes the key, then the mirror; publishes a change and reports it; then the change handling.
    template <auto member>
    static void assign(AppSettings& settings, const ValueOf<member>& value);

private:
    template <auto member>
    static void loadRow(AppSettings& settings, const Row<member>& row);
    template <auto member>
    static void report(AppSettings& settings, const Row<member>& row, const ValueOf<member>& old);

    // The steps of the rows that do more than store, publish and report a switch.
    static void chooseWeather(AppSettings& settings, const Weather& old) { settings.weatherAssigned(old); }
    static void reportWind(AppSettings& settings, const Wind& old) { settings.reportWind(old); }
    static void reportVisitors(AppSettings& settings, const VisitorSet& old) { settings.reportVisitors(old); }
    static void showAgain(AppSettings& settings, const bool&) { settings.updateShownWeather(); }
    template <Mode mode>
    static void switchMode(AppSettings& settings, const bool&)
    {
        settings.modeSwitched(mode);
    }
};

// In the order the settings are read.
const auto& AppSettings::Table::rows()
{
    using S = AppSettings;
    // Built on the first call and shared from then on. The strings are the keys in the store, so a
    // renamed key no longer finds the value saved under the old one. std::get looks a row up by
    // type, which compiles only while the member has exactly one row.
    static const std::tuple rows{
        Row<&S::m_weather>("weather", Weather(), &S::weatherChanged).handledBy(chooseWeather),
        Row<&S::m_seenWelcome>("seenWelcome", false, &S::seenWelcomeChanged),
        Row<&S::m_language>("language", systemLanguage, &S::languageChanged).mirroredBy(setCurrentLanguage),
        Row<&S::m_heavySnow>("heavySnow", false, &S::heavySnowChanged).switchNamed("heavy snow"),
        Row<&S::m_lightning>("lightning", true, &S::lightningChanged),
        Row<&S::m_rainbow>("rainbow", false, &S::rainbowChanged).switchNamed("rainbow"),
        Row<&S::m_wind>("wind", Wind::none, &S::windChanged).reportedBy(reportWind).mirroredBy(mirrorInto<currentWind>),
        Row<&S::m_behindWindows>("behindWindows", true, &S::behindWindowsChanged)
            .switchNamed("behind windows")
            .withFrom(),
        Row<&S::m_thingsBehindWindows>("thingsBehindWindows", false, &S::thingsBehindWindowsChanged)
            .switchNamed("things behind windows")
            .withFrom()
            .mirroredBy(mirrorInto<currentThingsBehindWindows>),
        Row<&S::m_keepClear>("keepClear", false, &S::keepClearChanged).switchNamed("keep clear"),
        Row<&S::m_deeperSnow>("deeperSnow", false, &S::deeperSnowChanged).switchNamed("deeper snow"),
        Row<&S::m_shakeSnowOff>("shakeSnowOff", true, &S::shakeSnowOffChanged).switchNamed("shake snow off"),
        Row<&S::m_ploughDock>("ploughDock", false, &S::ploughDockChanged).switchNamed("plough dock"),
        Row<&S::m_ploughEvery>("ploughEvery", qint64(0), &S::ploughEveryChanged),
        Row<&S::m_ploughSnowmen>("ploughSnowmen", true, &S::ploughSnowmenChanged).switchNamed("plough snowmen"),
        Row<&S::m_visitorsAway>("visitorsAway", VisitorSet(), &S::visitorsAwayChanged)
            .storedAs<VisitorsAwayForm>()
            .reportedBy(reportVisitors)
            .mirroredBy(mirrorInto<currentVisitorsAway>),
        Row<&S::m_oftenVisits>("oftenVisits", false, &S::oftenVisitsChanged)
            .switchNamed("often visits")
            .mirroredBy(mirrorInto<currentOftenVisits>),
        Row<&S::m_screensOff>("screensOff", std::set<QString>(), &S::screensOffChanged),
        Row<&S::m_mainScreen>("mainScreen", std::optional<QString>(), &S::mainScreenChanged),
        Row<&S::m_acrossScreens>("acrossScreens", true, &S::acrossScreensChanged)
            .switchNamed("across screens")
            .mirroredBy(mirrorInto<currentAcrossScreens>),
        Row<&S::m_snowballs>("snowballs", true, &S::snowballsChanged).switchNamed("snowballs"),
        Row<&S::m_wallpaperFollowsWeather>("wallpaperFollowsWeather", false, &S::wallpaperFollowsWeatherChanged)
            .switchNamed("wallpaper follows weather"),
        Row<&S::m_pauseOnBattery>("pauseOnBattery", false, &S::pauseOnBatteryChanged)
            .switchNamed("pause on battery")
            .handledBy(showAgain),
        Row<&S::m_smoothMotion>("smoothMotion", false, &S::smoothMotionChanged).switchNamed("120 fps"),
        Row<&S::m_pauseWhileGaming>("pauseWhileGaming", true, &S::pauseWhileGamingChanged)
            .switchNamed("pause while gaming")
            .handledBy(showAgain),
        Row<&S::m_matchWeather>("matchWeather", false, &S::matchWeatherChanged)
            .switchNamed("match weather")
            .handledBy(switchMode<Mode::matchWeather>),
        Row<&S::m_randomWeather>("randomWeather", false, &S::randomWeatherChanged)
            .switchNamed("random weather")
            .handledBy(switchMode<Mode::randomWeather>),
        Row<&S::m_matchSeason>("matchSeason", false, &S::matchSeasonChanged)
            .switchNamed("match season")
            .handledBy(switchMode<Mode::matchSeason>),
    };
    return rows;
}

void AppSettings::Table::load(AppSettings& settings)
{
    const auto& visitors = std::get<Row<&AppSettings::m_visitorsAway>>(rows());
    // Has to come before the rows are read, since it works on the same store and key that
    // loadRow() reads for m_visitorsAway.
    VisitorsAwayForm::sendElvesAwayOnce(settings.m_defaults, visitors.key);
    std::apply([&](const auto&... row) { (loadRow(settings, row), ...); }, rows());
}

// Fills one member and its mirror. No signal, report or handling step runs here, so nothing acts
// on settings while later rows are still unread.
template <auto member>
void AppSettings::Table::loadRow(AppSettings& settings, const Row<member>& row)
{
    Q_ASSERT(row.read && row.write);
    settings.*member = row.read(settings.m_defaults, row.key, row.fallback());
    // The mirror gets the loaded value even when that is the fallback, so it agrees with the
    // member from the start.
    if (row.mirror)
        row.mirror(settings.*member);
}

template <auto member>
void AppSettings::Table::assign(AppSettings& settings, const ValueOf<member>& value)
{
    const Row<member>& row = std::get<Row<member>>(rows());
    // Written even when the value equals the current one: choosing no weather on a fresh store
    // leaves its text there, and load() can then tell that from never having chosen.
    row.write(settings.m_defaults, row.key, value);
    // Before publish(), so that a slot on the signal that reads the mirror finds the new value.
    if (row.mirror)
        row.mirror(value);
    // A copy, as publish() overwrites the member and both later steps need the former value.
    const ValueOf<member> old = settings.*member;
    if (settings.publish(settings.*member, value, row.signal))
        report(settings, row, old);
    // Outside the test above: assigning the same weather again still calls weatherAssigned(), with
    // the old value equal to the new one.
    if (row.handle)
        row.handle(settings, old);
}

template <auto member>
void AppSettings::Table::report(AppSettings& settings, const Row<member>& row, const ValueOf<member>& old)
{
    if (row.report)
        row.report(settings, old);
    // Compiles the switch part for bool members only; other types are reported through row.report
    // or not at all.
    if constexpr (std::is_same_v<ValueOf<member>, bool>) {
        if (!row.switchName)
            return;
        QVariantMap properties;
        if (row.switchWithFrom)
            properties.insert(QStringLiteral("from"), settings.m_switchedFrom);
        // The member already holds the new value: with m_rainbow false, setRainbow(true) arrives
        // here as "rainbow", true and no properties.
        settings.m_events.trackToggle(QString::fromUtf8(row.switchName), settings.*member, properties);
    }
}

// Loading: every row read as its form gives it, without change handling; then the rules that
// tie settings together.
void AppSettings::load()
{
    m_switchedFrom = QStringLiteral("settings");
    Table::load(*this);
    const char* weatherKey = std::get<Row<&AppSettings::m_weather>>(Table::rows()).key;
    const std::optional<QString> storedWeather = m_defaults.text(weatherKey);
    // True when the stored text reads as a weather or is the text for none. A text that is neither
    // leaves m_weather empty and does not count as a choice.
    m_weatherChosen = storedWeather && (m_weather || *storedWeather == StoredForm<Weather>::text(std::nullopt));
    // At most one weather mode, the first in order winning, and no effect chosen beside it.
    m_randomWeather = m_randomWeather && !m_matchWeather;
    // If all three modes were stored on, match weather stays and the others go off; with only
    // random and season on, random stays. These are plain assignments: the store keeps its values
    // and no signal goes out.
    m_matchSeason = m_matchSeason && !m_matchWeather && !m_randomWeather;
    // Goes through assign(), so unlike the lines above this also changes the store and runs the
    // weather handling.
    if ((m_matchWeather || m_randomWeather || m_matchSeason) && m_weather)
        setWeather(std::nullopt);

    // The power source is read first because the weather shown depends on m_onBattery; the call
    // after it covers the case where checkPower() finds no change.
    checkPower();
    updateShownWeather();
}

void AppSettings::setWeather(Weather weather)
{
    // Set for std::nullopt too, since choosing no weather is also a choice, and before assign() so
    // that slots on weatherChanged see it.
    m_weatherChosen = true;
    Table::assign<&AppSettings::m_weather>(*this, weather);
}

void AppSettings::setSeenWelcome(bool seen)
{
    Table::assign<&AppSettings::m_seenWelcome>(*this, seen);
}

void AppSettings::setLanguage(Language language)
{
    Table::assign<&AppSettings::m_language>(*this, language);
}

void AppSettings::setHeavySnow(bool on)
{
    Table::assign<&AppSettings::m_heavySnow>(*this, on);
}

void AppSettings::setLightning(bool on)
{
    Table::assign<&AppSettings::m_lightning>(*this, on);
}

void AppSettings::setRainbow(bool on)
{
    Table::assign<&AppSettings::m_rainbow>(*this, on);
}

void AppSettings::setWind(Wind wind)
{
    Table::assign<&AppSettings::m_wind>(*this, wind);
}

void AppSettings::setBehindWindows(bool on)
{
    // Reported with m_switchedFrom as it stands at this moment.
    Table::assign<&AppSettings::m_behindWindows>(*this, on);
}

void AppSettings::setThingsBehindWindows(bool on)
{
    Table::assign<&AppSettings::m_thingsBehindWindows>(*this, on);
}

void AppSettings::setKeepClear(bool on)
{
    Table::assign<&AppSettings::m_keepClear>(*this, on);
}

void AppSettings::setDeeperSnow(bool on)
{
    Table::assign<&AppSettings::m_deeperSnow>(*this, on);
}

void AppSettings::setShakeSnowOff(bool on)
{
    Table::assign<&AppSettings::m_shakeSnowOff>(*this, on);
}

void AppSettings::setPloughDock(bool on)
{
    Table::assign<&AppSettings::m_ploughDock>(*this, on);
}

void AppSettings::setPloughEvery(qint64 every)
{
    Table::assign<&AppSettings::m_ploughEvery>(*this, every);
}

void AppSettings::setPloughSnowmen(bool on)
{
    Table::assign<&AppSettings::m_ploughSnowmen>(*this, on);
}

void AppSettings::setVisitorsAway(VisitorSet away)
{
    Table::assign<&AppSettings::m_visitorsAway>(*this, away);
}

void AppSettings::setOftenVisits(bool on)
{
    Table::assign<&AppSettings::m_oftenVisits>(*this, on);
}

void AppSettings::setScreensOff(const std::set<QString>& off)
{
    Table::assign<&AppSettings::m_screensOff>(*this, off);
}

void AppSettings::setMainScreen(const std::optional<QString>& screen)
{
    Table::assign<&AppSettings::m_mainScreen>(*this, screen);
}

void AppSettings::setAcrossScreens(bool on)
{
    Table::assign<&AppSettings::m_acrossScreens>(*this, on);
}

void AppSettings::setSnowballs(bool on)
{
    Table::assign<&AppSettings::m_snowballs>(*this, on);
}

void AppSettings::setWallpaperFollowsWeather(bool on)
{
    Table::assign<&AppSettings::m_wallpaperFollowsWeather>(*this, on);
}

void AppSettings::setPauseOnBattery(bool on)
{
    // The row's handler works out the shown weather afresh, so a pause can begin or end within
    // this call.
    Table::assign<&AppSettings::m_pauseOnBattery>(*this, on);
}

void AppSettings::setSmoothMotion(bool on)
{
    // Reported as "120 fps", not under its key.
    Table::assign<&AppSettings::m_smoothMotion>(*this, on);
}

void AppSettings::setPauseWhileGaming(bool on)
{
    Table::assign<&AppSettings::m_pauseWhileGaming>(*this, on);
}

void AppSettings::setMatchWeather(bool on)
{
    Table::assign<&AppSettings::m_matchWeather>(*this, on);
}

void AppSettings::setRandomWeather(bool on)
{
    Table::assign<&AppSettings::m_randomWeather>(*this, on);
}

void AppSettings::setMatchSeason(bool on)
{
    // matchSeasonChanged goes out before modeSwitched() runs, so a slot on it sees the state from
    // before that step.
    Table::assign<&AppSettings::m_matchSeason>(*this, on);
}

} // namespace nivola::core
