#pragma once

#include "platform/case_names.h"

namespace nivola {

// How the game in front was recognised: by the category its application declares, or as a
// game started from Steam. The settings store keeps it while the game is in front; the game
// watch of the weather engine finds it.
enum class GameFound { category, steam };

template <>
struct CaseNames<GameFound> {
    static constexpr const char* name(GameFound found)
    {
        switch (found) {
        case GameFound::category:
            return "category";
        case GameFound::steam:
            return "steam";
        }
        return nullptr;
    }
};

} // namespace nivola
