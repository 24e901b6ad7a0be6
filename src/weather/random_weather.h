#pragma once

#include "platform/random.h"
#include "weather/layer.h"

#include <QObject>
#include <memory>

namespace nivola::core {
class AppSettings;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
class ClockTimer;
} // namespace nivola::platform

namespace nivola::weather {

// Picks the weather at random while the settings store's `randomWeather` is on: one of the six
// effects, never the one picked last, at once and then every three hours, written to the
// store's `randomPick`. Lives for the whole run, on the GUI thread.
class RandomWeather final : public QObject {
    Q_OBJECT
public:
    static constexpr double pickInterval = 10800.0; // seconds between picks

    // Follows `randomWeather` from its current value on, each value on a later turn of the event
    // loop, after the store has kept it.
    RandomWeather(AppSettings& settings, Clock& clock, Random random, QObject* parent = nullptr);
    ~RandomWeather() override;

    // Stops the picks; when `on`, picks at once and then every three hours.
    void toggle(bool on);
    // One pick, unless random weather is off.
    void pick();

private:
    AppSettings& m_settings;
    Clock& m_clock;
    Random m_random;
    std::unique_ptr<ClockTimer> m_timer;
};

} // namespace nivola::weather
