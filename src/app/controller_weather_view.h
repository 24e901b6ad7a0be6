#pragma once

#include "app/layer.h"
#include "network/weather_view.h"

namespace nivola::weather {
class SnowController;
} // namespace nivola::weather

namespace nivola::app {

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

} // namespace nivola::app
