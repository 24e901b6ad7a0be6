#pragma once

#include "core/current_strings.h"
#include "core/language_choice.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "windows/layer.h"

namespace nivola::windows {

// The window's parts' texts of the interface language, read anew each time as `currentStrings` is.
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
