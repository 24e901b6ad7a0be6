#pragma once

#include "network/layer.h"
#include "network/server_api.h"

#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>

namespace nivola::core {
class AppSettings;
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
class ClockTimer;
class ScreenState;
} // namespace nivola::platform

namespace nivola::network {

// Lets the weather follow the weather outside: while the settings store's `matchWeather` is on,
// asks the web API what the weather is at once, every hour and after every wake, writes the
// answer into the store's outside fields and has it recompute the shown weather. Reports each
// answer ("outside weather") and each failure ("outside weather failed"); a failure keeps the
// weather shown and marks the outside unreachable until the next answer. Requests may overlap;
// a reply never overwrites the answer of a newer request. Lives for the whole run, on the GUI
// thread.
class OutsideWeather final : public QObject {
    Q_OBJECT
public:
    static constexpr double refreshInterval = 3600.0; // seconds between requests while following

    // Follows `matchWeather` from its current value on, and the wakes of `screen`.
    OutsideWeather(AppSettings& settings, ServerAPI& api, Clock& clock, ScreenState& screen, UsageEvents& events,
        QObject* parent = nullptr);
    ~OutsideWeather() override;

    // Stops the refreshes; when `on`, refreshes at once and then every hour.
    void follow(bool on);
    // Sends one request; its answer is applied when it comes.
    void refresh();

private:
    void apply(std::uint64_t request, const std::optional<ServerAPI::WeatherOutside>& answer);
    QString previous() const;

    AppSettings& m_settings;
    ServerAPI& m_api;
    Clock& m_clock;
    UsageEvents& m_events;
    std::unique_ptr<ClockTimer> m_timer;
    std::uint64_t m_sent = 0; // requests so far, each numbered by the count after it
    std::uint64_t m_applied = 0; // the newest request whose answer was written; 0 for none
};

} // namespace nivola::network
