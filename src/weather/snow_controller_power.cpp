// The controller's power, frame-rate and recovery rules: the share of particles and the frame
// rates, hiding the weather while the screen sleeps or is locked, and building the weather anew
// when its panels are off the screens or stop drawing.

#include "core/app_settings.h"
#include "core/usage_events.h"
#include "platform/clock.h"
#include "platform/power_source.h"
#include "platform/screen_state.h"
#include "weather/frame_rate.h"
#include "weather/layer.h"
#include "weather/power_policy.h"
#include "weather/snow_controller.h"
#include "weather/weather_log.h"

#include <QStringList>
#include <algorithm>

namespace nivola::weather {

namespace {

// Without a sleep or wake event, the screen is asked again this often while asleep.
constexpr double wakeCheckEvery = 5;
// A restart of the weather, for a stall or for screens changed unannounced, at most this often.
constexpr double restartEvery = 60;
// A visible panel whose render thread has got nowhere for this long, while the tick watched,
// has stalled.
constexpr double stalledAfter = 5;
// A break this long between two ticks means the tick was not running (the process was stopped,
// or the machine too busy to run it): what the render threads did meanwhile is not known.
constexpr double longestTickBreak = 0.5;

} // namespace

void SnowController::applyPower()
{
    const PowerChoice choice = choosePower({
        .onBattery = m_services.powerSource.onBattery(),
        .lowPowerMode = m_services.power.lowPowerMode(),
        .thermal = m_services.power.thermalState(),
        .smoothMotion = m_settings.smoothMotion(),
    });
    m_saving = choice.saving;
    const auto share = float(choice.factor * m_storm);
    QStringList rates;
    for (Screen& screen : m_screens) {
        screen.panels->setShare(share);
        const double rate = frameRateFor(float(screen.spot.fastest), float(choice.target));
        if (rate != screen.frameRate) {
            screen.frameRate = rate;
            screen.panels->setSteadyRate(rate);
        }
        rates.append(QString::number(int(screen.frameRate)));
    }
    publishFrameRates(rates.join(u", "));
}

void SnowController::setAsleep(bool asleep, const QString& event)
{
    qCInfo(lcWeather, "%s: %s", asleep ? "asleep" : "awake", qUtf8Printable(event));
    m_asleep = asleep;
    m_wakeCheckedAt = m_clock.now();
    if (!asleep) {
        tick(true);
        return;
    }
    for (Screen& screen : m_screens)
        screen.panels->setShown(false);
}

bool SnowController::awakeFallback(double now)
{
    if (now - m_wakeCheckedAt < wakeCheckEvery)
        return false;
    m_wakeCheckedAt = now;
    if (!m_services.screenState.screenAwake())
        return false;
    qCInfo(lcWeather, "awake: no wake or unlock arrived, but the screen is on and unlocked");
    m_asleep = false;
    return true;
}

bool SnowController::checkScreens(double now)
{
    m_screensReadAt = now;
    const std::vector<ScreenSpot> spots = m_services.weatherScreens();
    if (!sameFrames(spots)) {
        // Screens that keep changing must not rebuild the weather every second.
        if (now - m_offScreenAt < restartEvery)
            return false;
        m_offScreenAt = now;
        qCInfo(lcWeather, "weather off screen, starting it again");
        m_services.events.reportError(QStringLiteral("weather off screen"), std::nullopt);
        start(m_settings.shownWeather());
        return true;
    }
    for (Screen& screen : m_screens)
        screen.panels->refit();
    if (now - m_restartedAt >= restartEvery && stalled(now)) {
        m_restartedAt = now;
        qCCritical(lcWeather, "weather stalled, starting it again");
        start(m_settings.shownWeather());
        return true;
    }
    return false;
}

void SnowController::watchProgress(double now)
{
    if (now - m_tickedAt > longestTickBreak)
        m_watchingSince = now;
    m_tickedAt = now;
    for (Screen& screen : m_screens) {
        if (const std::uint64_t progress = screen.panels->progress(); progress != screen.progress) {
            screen.progress = progress;
            screen.progressSince = now;
        }
    }
}

bool SnowController::stalled(double now) const
{
    return std::any_of(m_screens.begin(), m_screens.end(), [&](const Screen& screen) {
        const WeatherScreen& panels = *screen.panels;
        // Only a stretch in which the panel was shown and the tick ran counts.
        const double still = now - std::max({screen.progressSince, panels.shownAt(), m_watchingSince});
        return panels.shown() && panels.visible() && still > stalledAfter;
    });
}

} // namespace nivola::weather
