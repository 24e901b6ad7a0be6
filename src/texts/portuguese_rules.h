#pragma once

#include "texts/layer.h"

namespace nivola::texts {

struct Strings;

// Sets every rule of `table` to its European Portuguese form.
void setPortugueseRules(Strings& table);

} // namespace nivola::texts
