#pragma once

#include "texts/language.h"
#include "texts/layer.h"

#include <algorithm>
#include <array>

namespace nivola::texts {

// The languages whose whole table is written, in case order. Only these are taken from the
// system's languages or a stored choice and offered by the language pickers; until a language
// is complete its table reads partly in English, so the program keeps to English instead.
inline constexpr std::array completeLanguages{Language::en, Language::ja, Language::es, Language::de, Language::fr,
    Language::ko, Language::ru, Language::pt, Language::it, Language::tr, Language::nl, Language::pl, Language::uk,
    Language::zh};

constexpr bool isComplete(Language language)
{
    return std::ranges::find(completeLanguages, language) != completeLanguages.end();
}

} // namespace nivola::texts
