/*
 * Lets the files that include it log under one category.
 */
#pragma once

#include "weather/layer.h"

#include <QLoggingCategory>

namespace nivola::weather {

Q_DECLARE_LOGGING_CATEGORY(lcWeather)

} // namespace nivola::weather
