// The settings store's derived values: the weather shown, its strength, the pauses, the power
// source and the screens that show weather.

#include "core/app_settings.h"
#include "core/layer.h"
#include "core/screen_choices.h"
#include "platform/coordinate_space.h"
#include "platform/power_source.h"

#include <QScreen>

namespace nivola::core {

// Derives what is shown from the stored choices and from outside state such as the battery, a game
// and the weather picks. updateShownWeather() keeps its result in m_shownWeather and has to run
// again when an input changes. The other getters work out their answer on each call, the screens
// from the current displays.
void AppSettings::updateShownWeather()
{
    const bool paused = (m_pauseOnBattery && m_onBattery) || (m_pauseWhileGaming && m_game);
    Weather shown;
    // A pause beats every mode, and a mode beats m_weather, which stays untouched meanwhile.
    if (paused)
        shown = std::nullopt;
    else if (m_matchWeather)
        shown = m_outside;
    else if (m_randomWeather)
        shown = m_randomPick;
    else if (m_matchSeason)
        shown = m_seasonPick;
    else
        shown = m_weather;
    publish(m_shownWeather, shown, &AppSettings::shownWeatherChanged);
}

double AppSettings::snowDensity() const
{
    const bool heavy = m_matchWeather ? m_outsideHeavy : m_heavySnow;
    // Heavy density needs snow on screen: during a pause the answer is normalSnowDensity even with
    // heavy snow on.
    return m_shownWeather == ScreenWeather::snow && heavy ? heavySnowDensity : normalSnowDensity;
}

bool AppSettings::showsLightning() const
{
    return m_matchWeather ? m_outsideLightning : m_lightning;
}

bool AppSettings::someWeatherChosen() const
{
    // Looks at the choices, not at m_shownWeather, which a pause has already emptied.
    return m_weather || m_matchWeather || m_randomWeather || m_matchSeason;
}

bool AppSettings::pausedOnBattery() const
{
    return m_pauseOnBattery && m_onBattery && someWeatherChosen();
}

bool AppSettings::pausedForGame() const
{
    return m_pauseWhileGaming && m_game && someWeatherChosen();
}

void AppSettings::checkPower()
{
    const bool onBattery = m_power.onBattery();
    if (onBattery != m_onBattery)
        setOnBattery(onBattery);
}

QList<QScreen*> AppSettings::weatherScreens() const
{
    QList<QScreen*> screens;
    for (const Display& display : weatherDisplays(displays(), m_screensOff))
        screens.append(display.screen);
    return screens;
}

std::optional<QRectF> AppSettings::mainScreenFrame() const
{
    const auto display = mainDisplay(displays(), m_mainScreen);
    if (!display)
        return std::nullopt;
    return CoordinateSpace::current().toGlobal(QRectF(display->screen->geometry()));
}

} // namespace nivola::core
