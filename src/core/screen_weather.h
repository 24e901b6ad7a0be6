#pragma once

#include "core/layer.h"
#include "platform/case_names.h"

namespace nivola::core {

// The weather effects, stored and sent by their names; an absent value means no effect.
enum class ScreenWeather { snow, rain, sakura, leaves, fireflies, starfall };

} // namespace nivola::core

namespace nivola::platform {

template <>
struct CaseNames<core::ScreenWeather> {
    static constexpr const char* name(core::ScreenWeather weather)
    {
        switch (weather) {
        case core::ScreenWeather::snow:
            return "snow";
        case core::ScreenWeather::rain:
            return "rain";
        case core::ScreenWeather::sakura:
            return "sakura";
        case core::ScreenWeather::leaves:
            return "leaves";
        case core::ScreenWeather::fireflies:
            return "fireflies";
        case core::ScreenWeather::starfall:
            return "starfall";
        }
        return nullptr;
    }
};

} // namespace nivola::platform
