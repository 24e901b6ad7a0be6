#pragma once

#include <QLoggingCategory>

namespace nivola {

// The weather engine's log: switching the weather, sleep and wake, restarts and game pauses.
Q_DECLARE_LOGGING_CATEGORY(lcWeather)

} // namespace nivola
