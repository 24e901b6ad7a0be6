#pragma once

#include "texts/layer.h"

namespace nivola::texts {

struct Strings;

// Sets every rule of `table` to its English form.
void setEnglishRules(Strings& table);

} // namespace nivola::texts
