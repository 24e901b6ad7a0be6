#pragma once

#include "texts/language.h"
#include "texts/strings.h"
#include "windows/layer.h"

namespace nivola::windows {

// The settings window's texts in English.
inline const Strings::Settings& english()
{
    return strings(Language::en).settings;
}

} // namespace nivola::windows
