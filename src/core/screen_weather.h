#pragma once

#include "platform/case_names.h"

namespace nivola {

// The weather effects, stored and sent by their names; an absent value means no effect.
enum class ScreenWeather { snow, rain, sakura, leaves, fireflies, starfall };

template <>
struct CaseNames<ScreenWeather> {
    static constexpr std::array names{"snow", "rain", "sakura", "leaves", "fireflies", "starfall"};
};

} // namespace nivola
