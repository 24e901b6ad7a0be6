#pragma once

namespace nivola {

struct Strings;

// Sets every rule of `table` to its Russian form.
void setRussianRules(Strings& table);

} // namespace nivola
