#pragma once

#include "texts/layer.h"

namespace nivola::texts {

struct Strings;

// Sets every rule of `table` to its German form.
void setGermanRules(Strings& table);

} // namespace nivola::texts
