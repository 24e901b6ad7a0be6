#pragma once

#include "core/current_strings.h"
#include "core/language_choice.h"
#include "play/layer.h"
#include "texts/language.h"
#include "texts/player_strings.h"
#include "texts/strings.h"

namespace nivola::play {

// The player texts of the interface language, read anew each time as `currentStrings` is.
inline const PlayerStrings& playerTexts()
{
    return playerStrings(currentLanguage());
}

} // namespace nivola::play
