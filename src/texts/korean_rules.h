#pragma once

#include "texts/layer.h"

namespace nivola::texts {

struct Strings;

// Sets every rule of `table` to its Korean form.
void setKoreanRules(Strings& table);

} // namespace nivola::texts
