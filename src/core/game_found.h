#pragma once

#include "core/layer.h"
#include "platform/case_names.h"

namespace nivola::core {

// How the game in front was recognised: by the category its application declares, or as a
// game started from Steam. The settings store keeps it while the game is in front; the game
// watch of the weather engine finds it.
enum class GameFound { category, steam };

} // namespace nivola::core

namespace nivola::platform {

template <>
struct CaseNames<core::GameFound> {
    static constexpr const char* name(core::GameFound found)
    {
        switch (found) {
        case core::GameFound::category:
            return "category";
        case core::GameFound::steam:
            return "steam";
        }
        return nullptr;
    }
};

} // namespace nivola::platform
