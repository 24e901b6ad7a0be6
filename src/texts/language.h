#pragma once

#include "platform/case_names.h"

namespace nivola {

struct Strings;

// The interface languages, in the order of the language pickers and of matching the system's
// language. Stored and sent by their two-letter codes.
enum class Language { en, ja, es, de, fr, ko, ru, pt, it, tr, nl, pl, uk, zh };

template <>
struct CaseNames<Language> {
    static constexpr const char* name(Language language)
    {
        switch (language) {
        case Language::en:
            return "en";
        case Language::ja:
            return "ja";
        case Language::es:
            return "es";
        case Language::de:
            return "de";
        case Language::fr:
            return "fr";
        case Language::ko:
            return "ko";
        case Language::ru:
            return "ru";
        case Language::pt:
            return "pt";
        case Language::it:
            return "it";
        case Language::tr:
            return "tr";
        case Language::nl:
            return "nl";
        case Language::pl:
            return "pl";
        case Language::uk:
            return "uk";
        case Language::zh:
            return "zh";
        }
        return nullptr;
    }
};

// The text table of `language`, built once on first use (thread-safe) and never changed. Texts a
// language does not have yet read in English.
const Strings& strings(Language language);

} // namespace nivola
