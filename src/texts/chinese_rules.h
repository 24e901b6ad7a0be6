#pragma once

#include "texts/layer.h"

namespace nivola::texts {

struct Strings;

// Sets every rule of `table` to its Chinese form.
void setChineseRules(Strings& table);

} // namespace nivola::texts
