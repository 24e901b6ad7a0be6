#pragma once

#include "core/layer.h"
#include "core/screen_weather.h"
#include "core/visitor.h"
#include "core/wind.h"

#include <QString>

namespace nivola::core {

// Titles in the current language, looked up anew on every call.
QString title(ScreenWeather weather); // "Snow"
QString detail(ScreenWeather weather); // the line under the title in the weather choosers
QString title(Visitor visitor); // "Santa"
QString title(Wind wind); // "Breeze to the left"

} // namespace nivola::core
