#pragma once

namespace nivola {

struct Strings;

// Sets every rule of `table` to its European Portuguese form.
void setPortugueseRules(Strings& table);

} // namespace nivola
