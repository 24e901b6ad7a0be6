#pragma once

#include "core/language_choice.h"
#include "core/layer.h"
#include "texts/strings.h"

namespace nivola::core {

// The texts of the interface language, read anew each time so a change of language shows at once.
inline const Strings& currentStrings()
{
    return strings(currentLanguage());
}

} // namespace nivola::core
