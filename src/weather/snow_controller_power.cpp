// The controller's power, frame-rate and recovery rules: the share of particles and the frame
// rates, hiding the weather while the screen sleeps or is locked, and building the weather anew
// when its panels are off the screens or stop drawing.

#include "core/app_settings.h"
#include "core/usage_events.h"
#include "platform/clock.h"
#include "platform/power_source.h"
#include "platform/screen_state.h"
#include "weather/frame_rate.h"
#include "weather/power_policy.h"
#include "weather/snow_controller.h"
#include "weather/weather_log.h"

#include <QStringList>
#include <algorithm>

namespace nivola {

namespace {

// Without a sleep or wake event, the screen is asked again this often while asleep.
constexpr double kWakeCheckEvery = 5;
// A restart of the weather, for a stall or for screens changed unannounced, at most this often.
constexpr double kRestartEvery = 60;
// A visible panel that has not drawn for this long has stalled.
constexpr double kStalledAfter = 5;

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
        screen.share = share;
        screen.panels->setShare(share);
        screen.quick = choice.fast;
        const double rate = frameRateFor(float(screen.panels->fastest()), float(choice.target));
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
    if (now - m_wakeCheckedAt < kWakeCheckEvery)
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
        if (now - m_offScreenAt < kRestartEvery)
            return false;
        m_offScreenAt = now;
        qCInfo(lcWeather, "weather off screen, starting it again");
        m_services.events.reportError(QStringLiteral("weather off screen"), std::nullopt);
        start(m_settings.shownWeather());
        return true;
    }
    for (Screen& screen : m_screens)
        screen.panels->refit(screen.frame);
    if (now - m_restartedAt >= kRestartEvery && stalled(now)) {
        m_restartedAt = now;
        qCCritical(lcWeather, "weather stalled, starting it again");
        start(m_settings.shownWeather());
        return true;
    }
    return false;
}

bool SnowController::stalled(double now) const
{
    return std::any_of(m_screens.begin(), m_screens.end(), [&](const Screen& screen) {
        const WeatherScreen& panels = *screen.panels;
        return panels.shown() && panels.visible() && now - std::max(panels.shownAt(), panels.drewAt()) > kStalledAfter;
    });
}

} // namespace nivola
