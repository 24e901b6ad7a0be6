#pragma once

#include "texts/layer.h"

namespace nivola::texts {

struct Strings;

// Sets every rule of `table` to its French form.
void setFrenchRules(Strings& table);

} // namespace nivola::texts
