#pragma once

#include "texts/language.h"

#include <algorithm>
#include <array>

namespace nivola {

// The languages whose whole table is written, in case order. Only these are taken from the
// system's languages or a stored choice and offered by the language pickers; until a language
// is complete its table reads partly in English, so the program keeps to English instead.
inline constexpr std::array completeLanguages{Language::en, Language::es, Language::de, Language::fr, Language::ru,
    Language::pt, Language::it, Language::nl, Language::pl, Language::uk};

constexpr bool isComplete(Language language)
{
    return std::ranges::find(completeLanguages, language) != completeLanguages.end();
}

} // namespace nivola
