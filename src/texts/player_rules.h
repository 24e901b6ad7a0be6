#pragma once

#include "texts/language.h"
#include "texts/layer.h"

namespace nivola::texts {

struct PlayerStrings;

// Sets the counted and named texts of `table` to `language`'s rules.
void setPlayerRules(Language language, PlayerStrings& table);

} // namespace nivola::texts
