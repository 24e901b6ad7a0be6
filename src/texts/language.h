#pragma once

#include "platform/case_names.h"
#include "texts/layer.h"

namespace nivola::texts {

struct Strings;

// The interface languages, in the order of the language pickers and of matching the system's
// language. Stored and sent by their two-letter codes.
enum class Language { en, ja, es, de, fr, ko, ru, pt, it, tr, nl, pl, uk, zh };

} // namespace nivola::texts

namespace nivola::platform {

template <>
struct CaseNames<texts::Language> {
    static constexpr const char* name(texts::Language language)
    {
        switch (language) {
        case texts::Language::en:
            return "en";
        case texts::Language::ja:
            return "ja";
        case texts::Language::es:
            return "es";
        case texts::Language::de:
            return "de";
        case texts::Language::fr:
            return "fr";
        case texts::Language::ko:
            return "ko";
        case texts::Language::ru:
            return "ru";
        case texts::Language::pt:
            return "pt";
        case texts::Language::it:
            return "it";
        case texts::Language::tr:
            return "tr";
        case texts::Language::nl:
            return "nl";
        case texts::Language::pl:
            return "pl";
        case texts::Language::uk:
            return "uk";
        case texts::Language::zh:
            return "zh";
        }
        return nullptr;
    }
};

} // namespace nivola::platform

namespace nivola::texts {

// The text table of `language`, built once on first use (thread-safe) and never changed. Texts a
// language does not have yet read in English.
const Strings& strings(Language language);

} // namespace nivola::texts
