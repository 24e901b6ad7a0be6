#pragma once

#include "texts/layer.h"

namespace nivola::texts {

struct Strings;

// Sets every rule of `table` to its Polish form.
void setPolishRules(Strings& table);

} // namespace nivola::texts
