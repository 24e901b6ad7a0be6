#pragma once

#include "texts/layer.h"

namespace nivola::texts {

struct Strings;

// Sets every rule of `table` to its Turkish form.
void setTurkishRules(Strings& table);

} // namespace nivola::texts
