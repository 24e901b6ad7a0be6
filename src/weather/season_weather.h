#pragma once

#include "core/screen_weather.h"
#include "weather/layer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <array>
#include <memory>
#include <optional>

namespace nivola::core {
class AppSettings;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
class ClockTimer;
class ScreenState;
} // namespace nivola::platform

namespace nivola::weather {

// Lets the weather follow the season while the settings store's `matchSeason` is on: the
// effect of the month, six months on south of the equator, picked at once, every three hours
// and after every wake, and written to the store's `seasonPick`. The hemisphere is the one the
// system's time zone lies in, by the system's time-zone table. Lives for the whole run, on the
// GUI thread.
class SeasonWeather final : public QObject {
    Q_OBJECT
public:
    static constexpr double pickInterval = 10800.0; // seconds between picks
    // The effect of each month north of the equator, January first.
    static constexpr std::array<ScreenWeather, 12> byMonth{ScreenWeather::snow, ScreenWeather::snow,
        ScreenWeather::sakura, ScreenWeather::sakura, ScreenWeather::sakura, ScreenWeather::rain,
        ScreenWeather::fireflies, ScreenWeather::starfall, ScreenWeather::leaves, ScreenWeather::leaves,
        ScreenWeather::leaves, ScreenWeather::snow};
    static constexpr qint64 largestZoneTable = 1 << 20; // bytes; a longer file is no zone table

    // The system's table of time zones, with each zone's coordinates.
    static QString systemZoneTable();

    // Follows `matchSeason` from its current value on, each value on a later turn of the event
    // loop, after the store has kept it, and the wakes of `screen`. `zone` stands for the
    // system's time zone (read at every pick when not given), `zoneTable` for the system's table.
    SeasonWeather(AppSettings& settings, Clock& clock, ScreenState& screen,
        std::optional<QByteArray> zone = std::nullopt, QString zoneTable = systemZoneTable(),
        QObject* parent = nullptr);
    ~SeasonWeather() override;

    // Stops the picks; when `on`, picks at once and then every three hours.
    void toggle(bool on);
    // Writes today's effect, unless season weather is off or the pick already holds it.
    void pick();
    // The effect of the clock's month in the local calendar, in this hemisphere.
    ScreenWeather weatherForToday() const;
    // Whether the time zone lies south of the equator; false when the table cannot be read or
    // does not list the zone.
    bool isSouthern() const;

private:
    AppSettings& m_settings;
    Clock& m_clock;
    std::optional<QByteArray> m_zone;
    QString m_zoneTable;
    std::unique_ptr<ClockTimer> m_timer;
    mutable bool m_toldUnreadable = false;
};

} // namespace nivola::weather
