#pragma once

#include "core/layer.h"
#include "platform/case_names.h"

#include <atomic>

namespace nivola::core {

// The chosen wind, stored by its name.
enum class Wind { none, gentleLeft, strongLeft, gentleRight, strongRight, changing };

} // namespace nivola::core

namespace nivola::platform {

template <>
struct CaseNames<core::Wind> {
    static constexpr const char* name(core::Wind wind)
    {
        switch (wind) {
        case core::Wind::none:
            return "none";
        case core::Wind::gentleLeft:
            return "gentleLeft";
        case core::Wind::strongLeft:
            return "strongLeft";
        case core::Wind::gentleRight:
            return "gentleRight";
        case core::Wind::strongRight:
            return "strongRight";
        case core::Wind::changing:
            return "changing";
        }
        return nullptr;
    }
};

} // namespace nivola::platform

namespace nivola::core {

// The process-wide mirror of the wind setting. Written on the GUI thread by the settings store,
// read every frame by the particle fields on the render threads.
inline std::atomic<Wind> currentWind{Wind::none};

} // namespace nivola::core
