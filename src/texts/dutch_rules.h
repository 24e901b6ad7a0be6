#pragma once

namespace nivola {

struct Strings;

// Sets every rule of `table` to its Dutch form.
void setDutchRules(Strings& table);

} // namespace nivola
