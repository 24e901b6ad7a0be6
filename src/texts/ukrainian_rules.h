#pragma once

#include "texts/layer.h"

namespace nivola::texts {

struct Strings;

// Sets every rule of `table` to its Ukrainian form.
void setUkrainianRules(Strings& table);

} // namespace nivola::texts
