#pragma once

#include "platform/case_names.h"

namespace nivola {

struct Strings;

// The interface languages, in the order of the language pickers and of matching the system's
// language. Stored and sent by their two-letter codes.
enum class Language { en, ja, es, de, fr, ko, ru, pt, it, tr, nl, pl, uk, zh };

template <>
struct CaseNames<Language> {
    static constexpr std::array names{
        "en", "ja", "es", "de", "fr", "ko", "ru", "pt", "it", "tr", "nl", "pl", "uk", "zh"};
};

// The text table of `language`, built once on first use (thread-safe) and never changed. Texts a
// language does not have yet read in English.
const Strings& strings(Language language);

} // namespace nivola
