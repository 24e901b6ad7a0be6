#include "app/key_names.h"

#include "app/layer.h"
#include "core/language_choice.h"

#include <cstring>

namespace nivola::app {

using namespace Qt::StringLiterals;

QString KeyNames::translate(const char* context, const char* sourceText, const char*, int) const
{
    // The only modifier of the program's shortcuts, and the only one German desktops rename.
    if (currentLanguage() == Language::de && context && sourceText && std::strcmp(context, "QShortcut") == 0
        && std::strcmp(sourceText, "Ctrl") == 0)
        return u"Strg"_s;
    return {};
}

bool KeyNames::isEmpty() const
{
    return false;
}

} // namespace nivola::app
