#pragma once

#include "core/language_choice.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "windows/layer.h"

namespace nivola::windows {

// The texts of the interface language, read anew each time so a change of language shows at once.
inline const Strings& currentStrings()
{
    return strings(currentLanguage());
}

inline const Strings::Home& homeTexts()
{
    return currentStrings().home;
}

inline const Strings::Folders& folderTexts()
{
    return currentStrings().folders;
}

inline const Strings::Settings& settingsTexts()
{
    return currentStrings().settings;
}

inline const Strings::HowTo& howToTexts()
{
    return currentStrings().howTo;
}

inline const Strings::Saver& saverTexts()
{
    return currentStrings().saver;
}

} // namespace nivola::windows
