#pragma once

#include "texts/layer.h"

namespace nivola::texts {

struct Strings;

// Sets every rule of `table` to its Japanese form.
void setJapaneseRules(Strings& table);

} // namespace nivola::texts
