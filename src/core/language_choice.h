#pragma once

#include "core/layer.h"
#include "texts/language.h"

#include <QString>
#include <QStringList>

namespace nivola::platform {
class Defaults;
} // namespace nivola::platform

namespace nivola::core {

// A language's name in its own language ("Deutsch"), as the language pickers show it.
QString nativeName(Language language);
// The flag the pickers show beside it: the two regional-indicator symbols of its region.
QString flag(Language language);

// The language of the first of `preferred` (language tags such as "pt-BR", most preferred
// first): the first language, in case order, whose code begins that tag; English when none
// does, when that language is not complete, or when the list is empty. Only the first tag counts.
Language systemLanguage(const QStringList& preferred);
// The language of the system's preferred languages.
Language systemLanguage();

// The language stored under "language" in `defaults` when it is exactly the code of a complete
// language, else the language of `preferred`. Only the settings store writes the key.
Language chosenLanguage(const Defaults& defaults, const QStringList& preferred);

// The interface language of the process. Its first read takes `chosenLanguage` of the user's
// defaults and the system's languages; afterwards only the settings store changes it. Safe to
// read from any thread.
Language currentLanguage();
// Written by the settings store alone, on the GUI thread.
void setCurrentLanguage(Language language);

} // namespace nivola::core
