#pragma once

#include "texts/layer.h"

namespace nivola::texts {

struct Strings;

// Sets every rule of `table` to its Spanish form.
void setSpanishRules(Strings& table);

} // namespace nivola::texts
