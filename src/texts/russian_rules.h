#pragma once

#include "texts/layer.h"

namespace nivola::texts {

struct Strings;

// Sets every rule of `table` to its Russian form.
void setRussianRules(Strings& table);

} // namespace nivola::texts
