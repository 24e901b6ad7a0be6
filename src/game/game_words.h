#pragma once

#include "core/language_choice.h"
#include "game/layer.h"
#include "texts/strings.h"

namespace nivola::game {

// The game's texts in the language the program shows now.
inline const Strings::Game& words()
{
    return strings(currentLanguage()).game;
}

} // namespace nivola::game
