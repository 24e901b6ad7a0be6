/*
 * Holds the one definition behind the declared weather logging category.
 */
#include "weather/weather_log.h"

#include "weather/layer.h"

namespace nivola::weather {

Q_LOGGING_CATEGORY(lcWeather, "nivola.weather")

} // namespace nivola::weather
