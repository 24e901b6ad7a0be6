#pragma once

#include "core/language_choice.h"
#include "play/layer.h"
#include "texts/language.h"
#include "texts/player_strings.h"
#include "texts/strings.h"

namespace nivola::play {

// The texts of the interface language, read anew each time so a change of language shows at once.
inline const Strings& currentStrings()
{
    return strings(currentLanguage());
}

inline const PlayerStrings& playerTexts()
{
    return playerStrings(currentLanguage());
}

} // namespace nivola::play
