#pragma once

#include "network/weather_view.h"

namespace nivola {

class SnowController;

// The weather on screen as the visibility watch reads it: the weather controller's panels and
// the windows it reads.
class ControllerWeatherView final : public WeatherView {
public:
    explicit ControllerWeatherView(const SnowController& weather);

    EffectWindows effectWindows() const override;
    std::optional<std::vector<ScreenWindow>> screenWindows() const override;

private:
    const SnowController& m_weather;
};

} // namespace nivola
