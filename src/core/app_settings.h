#pragma once

#include "core/game_found.h"
#include "core/layer.h"
#include "core/screen_weather.h"
#include "core/visitor_set.h"
#include "core/wind.h"
#include "texts/language.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <optional>
#include <set>

class QScreen;

namespace nivola::platform {
class Defaults;
class PowerSource;
} // namespace nivola::platform

namespace nivola::core {

class UsageEvents;

using Weather = std::optional<ScreenWeather>; // no value: no effect

// The one settings store: every user choice, kept in the user's defaults under its own name
// and published through a signal of its own, and the weather actually shown, derived from the
// choices, the weather choosers' picks, the game in front and the power source.
//
// Every assignment writes its key at once and runs the setting's change handling (mirrors,
// the rule that at most one weather mode is on, the shown weather, a usage report), even when
// the value is unchanged; signals and reports come only when the value changes. A stored
// value of the wrong type reads as the setting's default. GUI thread only.
//
// A stored setting is a row of the table in app_settings_table.cpp, with its setter beside it,
// and its getter, setter, signal and member declared here.
class AppSettings final : public QObject {
    Q_OBJECT
public:
    static constexpr double heavySnowDensity = 2.5; // snow density with heavy snow
    static constexpr double normalSnowDensity = 1.0;

    // Reads every setting from `defaults`, reads `power` and follows its changes.
    AppSettings(Defaults& defaults, PowerSource& power, UsageEvents& events, QObject* parent = nullptr);

    // Where the settings are kept; views keep their own small marks beside them.
    Defaults& defaults() const { return m_defaults; }

    // Stored choices

    Weather weather() const { return m_weather; }
    void setWeather(Weather weather);
    // The stored weather is a choice: a weather's name or "none". A value of another kind, a
    // name this version does not know (a later version's) or none at all is not one until a
    // weather is assigned, though it reads as no effect.
    bool weatherChosen() const { return m_weatherChosen; }
    bool seenWelcome() const { return m_seenWelcome; }
    void setSeenWelcome(bool seen);
    Language language() const { return m_language; }
    void setLanguage(Language language);
    // The user picked `language` in `place` (the settings pane, the onboarding): sets it and
    // reports "language picked".
    void pickLanguage(Language language, const QString& place);
    bool heavySnow() const { return m_heavySnow; }
    void setHeavySnow(bool on);
    bool lightning() const { return m_lightning; }
    void setLightning(bool on);
    bool rainbow() const { return m_rainbow; }
    void setRainbow(bool on);
    Wind wind() const { return m_wind; }
    void setWind(Wind wind);
    bool behindWindows() const { return m_behindWindows; }
    void setBehindWindows(bool on);
    // Every desk thing's window re-applies its level when this changes.
    bool thingsBehindWindows() const { return m_thingsBehindWindows; }
    void setThingsBehindWindows(bool on);
    // Where the last switch of (things) behind windows came from: "settings", or "menu" while
    // the menu toggles it. Not stored, not published.
    QString switchedFrom() const { return m_switchedFrom; }
    void setSwitchedFrom(const QString& from) { m_switchedFrom = from; }
    bool keepClear() const { return m_keepClear; }
    void setKeepClear(bool on);
    bool deeperSnow() const { return m_deeperSnow; }
    void setDeeperSnow(bool on);
    bool shakeSnowOff() const { return m_shakeSnowOff; }
    void setShakeSnowOff(bool on);
    bool ploughDock() const { return m_ploughDock; }
    void setPloughDock(bool on);
    // The snowplough's interval, as the menu offers it.
    qint64 ploughEvery() const { return m_ploughEvery; }
    void setPloughEvery(qint64 every);
    bool ploughSnowmen() const { return m_ploughSnowmen; }
    void setPloughSnowmen(bool on);
    VisitorSet visitorsAway() const { return m_visitorsAway; }
    void setVisitorsAway(VisitorSet away);
    bool oftenVisits() const { return m_oftenVisits; }
    void setOftenVisits(bool on);
    bool wallpaperFollowsWeather() const { return m_wallpaperFollowsWeather; }
    void setWallpaperFollowsWeather(bool on);
    bool snowballs() const { return m_snowballs; }
    void setSnowballs(bool on);
    // Aim at 120 frames a second.
    bool smoothMotion() const { return m_smoothMotion; }
    void setSmoothMotion(bool on);
    bool pauseOnBattery() const { return m_pauseOnBattery; }
    void setPauseOnBattery(bool on);
    bool pauseWhileGaming() const { return m_pauseWhileGaming; }
    void setPauseWhileGaming(bool on);
    // The three weather modes (follow the weather outside, pick at random, follow the season):
    // at most one is on. Turning one on clears the chosen effect, heavy snow and the other two;
    // turning one off clears what it picked. The weather outside starts as the weather shown until
    // then, so the desktop keeps it until the first answer.
    bool matchWeather() const { return m_matchWeather; }
    void setMatchWeather(bool on);
    bool randomWeather() const { return m_randomWeather; }
    void setRandomWeather(bool on);
    bool matchSeason() const { return m_matchSeason; }
    void setMatchSeason(bool on);
    // The identities of the screens without weather.
    const std::set<QString>& screensOff() const { return m_screensOff; }
    void setScreensOff(const std::set<QString>& off);
    // The identity of the screen the user chose as the main one.
    std::optional<QString> mainScreen() const { return m_mainScreen; }
    void setMainScreen(const std::optional<QString>& screen);
    bool acrossScreens() const { return m_acrossScreens; }
    void setAcrossScreens(bool on);

    // State of the run, not stored; each but the outside strength recomputes the shown weather.

    std::optional<GameFound> game() const { return m_game; }
    void setGame(std::optional<GameFound> game);
    Weather randomPick() const { return m_randomPick; }
    void setRandomPick(Weather pick);
    Weather seasonPick() const { return m_seasonPick; }
    void setSeasonPick(Weather pick);
    Weather outside() const { return m_outside; }
    void setOutside(Weather outside);
    bool outsideHeavy() const { return m_outsideHeavy; }
    void setOutsideHeavy(bool heavy);
    bool outsideLightning() const { return m_outsideLightning; }
    void setOutsideLightning(bool lightning);
    // The last question about the weather outside went unanswered; cleared by an answer and when
    // the weather stops following it.
    bool outsideUnreachable() const { return m_outsideUnreachable; }
    void setOutsideUnreachable(bool unreachable);
    bool onBattery() const { return m_onBattery; }
    void setOnBattery(bool onBattery);

    // The weather drawn: none while paused on battery or for a game, else the pick of the mode
    // that is on, else the chosen effect.
    Weather shownWeather() const { return m_shownWeather; }
    // Recomputes the shown weather; it changes (and is published) only when the result differs.
    void updateShownWeather();
    double snowDensity() const;
    bool showsLightning() const;
    bool pausedOnBattery() const;
    bool pausedForGame() const;
    // No effect, and every weather mode off.
    void turnOffEffects();
    // Reads the power source again.
    void checkPower();

    // The screens that show weather: those not switched off, or all when that leaves none.
    QList<QScreen*> weatherScreens() const;
    // The frame, in global coordinates, of the screen chosen as the main one.
    std::optional<QRectF> mainScreenFrame() const;

Q_SIGNALS:
    void weatherChanged(nivola::core::Weather weather);
    void seenWelcomeChanged(bool seen);
    void languageChanged(nivola::texts::Language language);
    void heavySnowChanged(bool on);
    void lightningChanged(bool on);
    void rainbowChanged(bool on);
    void windChanged(nivola::core::Wind wind);
    void behindWindowsChanged(bool on);
    void thingsBehindWindowsChanged(bool on);
    void keepClearChanged(bool on);
    void deeperSnowChanged(bool on);
    void shakeSnowOffChanged(bool on);
    void ploughDockChanged(bool on);
    void ploughEveryChanged(qint64 every);
    void ploughSnowmenChanged(bool on);
    void visitorsAwayChanged(nivola::core::VisitorSet away);
    void oftenVisitsChanged(bool on);
    void wallpaperFollowsWeatherChanged(bool on);
    void snowballsChanged(bool on);
    void smoothMotionChanged(bool on);
    void pauseOnBatteryChanged(bool on);
    void pauseWhileGamingChanged(bool on);
    void matchWeatherChanged(bool on);
    void randomWeatherChanged(bool on);
    void matchSeasonChanged(bool on);
    void screensOffChanged(const std::set<QString>& off);
    void mainScreenChanged(const std::optional<QString>& screen);
    void acrossScreensChanged(bool on);
    void gameChanged(std::optional<nivola::core::GameFound> game);
    void randomPickChanged(nivola::core::Weather pick);
    void seasonPickChanged(nivola::core::Weather pick);
    void outsideChanged(nivola::core::Weather outside);
    void outsideHeavyChanged(bool heavy);
    void outsideLightningChanged(bool lightning);
    void outsideUnreachableChanged(bool unreachable);
    void onBatteryChanged(bool onBattery);
    void shownWeatherChanged(nivola::core::Weather weather);
    // Any published value changed (after its own signal).
    void changed();

private:
    enum class Mode { matchWeather, randomWeather, matchSeason };
    // The stored settings, one row each: key, stored form, default, member, signal, report,
    // mirror and change handling. Loading and every setter of a stored setting follow it.
    struct Table;

    void load();
    // Change handling beyond the table's own: each runs after the value was written and published.
    void weatherAssigned(Weather old);
    void modeSwitched(Mode mode);
    // Takes the weather shown now as the weather outside, before the first answer.
    void keepShownUntilAnswer();
    void reportWind(Wind old);
    void reportVisitors(VisitorSet old);
    bool someWeatherChosen() const;

    // Sets `field` and emits `signal` and `changed` when `value` differs; true when it did.
    // Used by every file of the store, so defined here.
    template <typename T, typename Signal>
    bool publish(T& field, const T& value, Signal signal)
    {
        if (field == value)
            return false;
        field = value;
        Q_EMIT(this->*signal)(field);
        Q_EMIT changed();
        return true;
    }

    Defaults& m_defaults;
    PowerSource& m_power;
    UsageEvents& m_events;

    // Stored settings, each set from its row when loading, so their defaults are in the table.
    Weather m_weather;
    bool m_weatherChosen = false;
    bool m_seenWelcome{};
    Language m_language{};
    bool m_heavySnow{};
    bool m_lightning{};
    bool m_rainbow{};
    Wind m_wind{};
    bool m_behindWindows{};
    bool m_thingsBehindWindows{};
    bool m_keepClear{};
    bool m_deeperSnow{};
    bool m_shakeSnowOff{};
    bool m_ploughDock{};
    qint64 m_ploughEvery{};
    bool m_ploughSnowmen{};
    VisitorSet m_visitorsAway;
    bool m_oftenVisits{};
    bool m_wallpaperFollowsWeather{};
    bool m_snowballs{};
    bool m_smoothMotion{};
    bool m_pauseOnBattery{};
    bool m_pauseWhileGaming{};
    bool m_matchWeather{};
    bool m_randomWeather{};
    bool m_matchSeason{};
    std::set<QString> m_screensOff;
    std::optional<QString> m_mainScreen;
    bool m_acrossScreens{};

    // State of the run
    QString m_switchedFrom;
    std::optional<GameFound> m_game;
    Weather m_randomPick;
    Weather m_seasonPick;
    Weather m_outside;
    bool m_outsideHeavy = false;
    bool m_outsideLightning = false;
    bool m_outsideUnreachable = false;
    bool m_onBattery = false;
    Weather m_shownWeather;
};

} // namespace nivola::core
