#pragma once

#include "network/layer.h"
#include "network/weather_view.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <memory>
#include <optional>

namespace nivola::core {
class AppSettings;
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
class ClockTimer;
} // namespace nivola::platform

namespace nivola::network {

// Checks once a second that a chosen weather really has its panels on screen. When an effect is
// chosen and not one of its panels exists for more than 2 s, it reports the error
// "weather missing", once per run, with what it saw and whether a full-screen window covers a
// screen. It only watches: it changes no setting and restarts nothing. Lives for the whole run,
// on the GUI thread.
class WeatherWatch final : public QObject {
    Q_OBJECT
public:
    static constexpr double checkInterval = 1.0; // seconds
    static constexpr double missingAfter = 2.0; // seconds without any panel before the report

    WeatherWatch(
        AppSettings& settings, WeatherView& weather, Clock& clock, UsageEvents& events, QObject* parent = nullptr);
    ~WeatherWatch() override;

    // One check; the timer runs it every second.
    void check();

    // Whether a window of `size` on `layer` covers a whole screen of `screens` (their frames).
    static bool coversScreen(const WeatherView::ScreenWindow& window, const QList<QRect>& screens);

    // The panels visible when that number last changed, and whether an effect was chosen with
    // none of them visible then.
    int visible() const { return m_visible; }
    bool covered() const { return m_covered; }

private:
    bool coveredByFullScreen() const;

    AppSettings& m_settings;
    WeatherView& m_weather;
    Clock& m_clock;
    UsageEvents& m_events;
    std::unique_ptr<ClockTimer> m_timer;
    int m_visible = 0;
    bool m_covered = false;
    std::optional<double> m_missingSince; // media seconds when the stretch without panels began
    bool m_missingTold = false;
};

} // namespace nivola::network
