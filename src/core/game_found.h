#pragma once

#include "platform/case_names.h"

namespace nivola {

// How the game in front was recognised: by the category its application declares, or as a
// game started from Steam. The settings store keeps it while the game is in front; the game
// watch of the weather engine finds it.
enum class GameFound { category, steam };

template <>
struct CaseNames<GameFound> {
    static constexpr std::array names{"category", "steam"};
};

} // namespace nivola
