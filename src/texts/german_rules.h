#pragma once

namespace nivola {

struct Strings;

// Sets every rule of `table` to its German form.
void setGermanRules(Strings& table);

} // namespace nivola
