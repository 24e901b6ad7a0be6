#pragma once

#include "texts/layer.h"

namespace nivola::texts {

struct Strings;

// Sets every rule of `table` to its Italian form.
void setItalianRules(Strings& table);

} // namespace nivola::texts
