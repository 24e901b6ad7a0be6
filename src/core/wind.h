#pragma once

#include "platform/case_names.h"

#include <atomic>

namespace nivola {

// The chosen wind, stored by its name.
enum class Wind { none, gentleLeft, strongLeft, gentleRight, strongRight, changing };

template <>
struct CaseNames<Wind> {
    static constexpr const char* name(Wind wind)
    {
        switch (wind) {
        case Wind::none:
            return "none";
        case Wind::gentleLeft:
            return "gentleLeft";
        case Wind::strongLeft:
            return "strongLeft";
        case Wind::gentleRight:
            return "gentleRight";
        case Wind::strongRight:
            return "strongRight";
        case Wind::changing:
            return "changing";
        }
        return nullptr;
    }
};

// The process-wide mirror of the wind setting. Written on the GUI thread by the settings store,
// read every frame by the particle fields on the render threads.
inline std::atomic<Wind> currentWind{Wind::none};

} // namespace nivola
