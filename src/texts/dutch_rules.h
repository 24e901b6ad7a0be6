#pragma once

#include "texts/layer.h"

namespace nivola::texts {

struct Strings;

// Sets every rule of `table` to its Dutch form.
void setDutchRules(Strings& table);

} // namespace nivola::texts
