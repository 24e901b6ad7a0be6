#pragma once

namespace nivola {

struct Strings;

// Sets every rule of `table` to its French form.
void setFrenchRules(Strings& table);

} // namespace nivola
