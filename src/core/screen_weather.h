#pragma once

#include "platform/case_names.h"

namespace nivola {

// The weather effects, stored and sent by their names; an absent value means no effect.
enum class ScreenWeather { snow, rain, sakura, leaves, fireflies, starfall };

template <>
struct CaseNames<ScreenWeather> {
    static constexpr const char* name(ScreenWeather weather)
    {
        switch (weather) {
        case ScreenWeather::snow:
            return "snow";
        case ScreenWeather::rain:
            return "rain";
        case ScreenWeather::sakura:
            return "sakura";
        case ScreenWeather::leaves:
            return "leaves";
        case ScreenWeather::fireflies:
            return "fireflies";
        case ScreenWeather::starfall:
            return "starfall";
        }
        return nullptr;
    }
};

} // namespace nivola
