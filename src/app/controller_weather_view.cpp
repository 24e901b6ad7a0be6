/*
 * Translates the snow controller's state into the WeatherView types, reading it anew on each call.
 * It keeps only a reference, so the controller must outlive the view.
 */
#include "app/controller_weather_view.h"

#include "app/layer.h"
#include "weather/snow_controller.h"

namespace nivola::app {

ControllerWeatherView::ControllerWeatherView(const SnowController& weather)
    : m_weather(weather)
{
}

WeatherView::EffectWindows ControllerWeatherView::effectWindows() const
{
    return {m_weather.panelCount(), m_weather.visiblePanels()};
}

std::optional<std::vector<WeatherView::ScreenWindow>> ControllerWeatherView::screenWindows() const
{
    std::vector<ScreenWindow> windows;
    for (const auto& [layer, size] : m_weather.screenWindows())
        windows.push_back({layer, size});
    // Without windows this is an empty list, not nullopt.
    return windows;
}

} // namespace nivola::app
