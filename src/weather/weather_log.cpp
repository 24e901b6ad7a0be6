#include "weather/weather_log.h"

namespace nivola {

Q_LOGGING_CATEGORY(lcWeather, "nivola.weather")

} // namespace nivola
