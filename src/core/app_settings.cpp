/*
 * Carries out what follows from a changed setting. weatherAssigned() and modeSwitched() call each
 * other's setters to keep the chosen effect and the three modes exclusive, and both recompute the
 * shown weather. The setters of the run's state that can alter the shown weather publish their own
 * value first and recompute afterwards.
 */
#include "core/app_settings.h"

#include "core/layer.h"
#include "core/stored_form.h"
#include "core/usage_events.h"
#include "platform/power_source.h"

namespace nivola::core {

using namespace Qt::StringLiterals;

namespace {

// "none" for no effect, as the weather is stored and reported.
QString weatherText(Weather weather)
{
    return StoredForm<Weather>::text(weather);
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

// Change handling of the stored choices

void AppSettings::weatherAssigned(Weather old)
{
    // Only a real effect ends the modes. modeSwitched() clears the weather while its own mode is
    // already on, and without this test that call would switch the mode off again.
    if (m_weather) {
        if (m_matchWeather)
            setMatchWeather(false);
        if (m_randomWeather)
            setRandomWeather(false);
        if (m_matchSeason)
            setMatchSeason(false);
    }
    updateShownWeather();

    // Effects are reported from the end of onboarding on.
    if (!m_seenWelcome || old == m_weather)
        return;
    // A change from rain to snow gives two reports: rain off with snow as next, then snow on with
    // rain as previous. The stopwatch is stopped under the same name it was started with, and
    // without a reading `seconds_on` is left out.
    if (old) {
        QVariantMap properties{{u"effect"_s, rawValue(*old)}, {u"next"_s, weatherText(m_weather)}};
        if (const auto seconds = m_events.featureStopwatch(u"effect "_s + rawValue(*old), false))
            properties.insert(u"seconds_on"_s, *seconds);
        m_events.capture(u"effect turned off"_s, properties);
    }
    if (m_weather) {
        m_events.featureStopwatch(u"effect "_s + rawValue(*m_weather), true);
        m_events.capture(
            u"effect turned on"_s, {{u"effect"_s, rawValue(*m_weather)}, {u"previous"_s, weatherText(old)}});
    }
}

void AppSettings::modeSwitched(Mode mode)
{
    const bool on = mode == Mode::matchWeather ? m_matchWeather
        : mode == Mode::randomWeather          ? m_randomWeather
                                               : m_matchSeason;
    if (on) {
        // Must come before the clearing below, which empties the weather and the picks it reads.
        if (mode == Mode::matchWeather)
            keepShownUntilAnswer();
        setWeather(std::nullopt);
        setHeavySnow(false);
        if (mode != Mode::matchWeather)
            setMatchWeather(false);
        if (mode != Mode::randomWeather)
            setRandomWeather(false);
        if (mode != Mode::matchSeason)
            setMatchSeason(false);
    } else {
        // Clear what the mode picked.
        switch (mode) {
        case Mode::matchWeather:
            // The flags go first: setOutside() recomputes the shown weather, and whoever hears of
            // that finds them already cleared.
            setOutsideHeavy(false);
            setOutsideLightning(false);
            setOutsideUnreachable(false);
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

void AppSettings::keepShownUntilAnswer()
{
    // What the other modes or the chosen effect show now, as strong as it is shown; the modes'
    // own clearing comes after.
    const Weather before = m_randomWeather ? m_randomPick : m_matchSeason ? m_seasonPick : m_weather;
    // Chosen snow with heavy snow on becomes heavy snow outside, so it stays thick when
    // modeSwitched() turns the heavy snow choice off; for rain the flag is false.
    setOutsideHeavy(before == ScreenWeather::snow && m_heavySnow);
    setOutsideLightning(m_lightning);
    setOutside(before);
}

void AppSettings::reportWind(Wind old)
{
    m_events.capture(u"wind set"_s, {{u"wind"_s, rawValue(m_wind)}, {u"previous"_s, rawValue(old)}});
}

void AppSettings::reportVisitors(VisitorSet old)
{
    // One switch per visitor that came or went, in case order: away is off.
    for (Visitor visitor : allCases<Visitor>()) {
        // With one visitor away before and another away now, the first is reported on and the
        // second off; one away both times is not reported.
        if (old.contains(visitor) != m_visitorsAway.contains(visitor))
            m_events.trackToggle(u"visitor "_s + rawValue(visitor), !m_visitorsAway.contains(visitor));
    }
}

void AppSettings::pickLanguage(Language language, const QString& place)
{
    setLanguage(language);
    m_events.capture(u"language picked"_s, {{u"language"_s, rawValue(language)}, {u"place"_s, place}});
}

void AppSettings::turnOffEffects()
{
    // An empty weather leaves the modes alone, so each is switched off by itself, which also
    // clears its pick.
    setWeather(std::nullopt);
    setMatchWeather(false);
    setRandomWeather(false);
    setMatchSeason(false);
}

// State of the run

void AppSettings::setGame(std::optional<GameFound> game)
{
    // Directly connected listeners of gameChanged still read the old shown weather, as it is
    // recomputed after the signal.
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
    // The strength does not decide which weather is shown, so nothing is recomputed; `changed`
    // still goes out when the value differs.
    publish(m_outsideHeavy, heavy, &AppSettings::outsideHeavyChanged);
}

void AppSettings::setOutsideLightning(bool lightning)
{
    publish(m_outsideLightning, lightning, &AppSettings::outsideLightningChanged);
}

void AppSettings::setOutsideUnreachable(bool unreachable)
{
    publish(m_outsideUnreachable, unreachable, &AppSettings::outsideUnreachableChanged);
}

void AppSettings::setOnBattery(bool onBattery)
{
    publish(m_onBattery, onBattery, &AppSettings::onBatteryChanged);
    updateShownWeather();
}

} // namespace nivola::core
