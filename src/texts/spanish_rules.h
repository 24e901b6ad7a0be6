#pragma once

namespace nivola {

struct Strings;

// Sets every rule of `table` to its Spanish form.
void setSpanishRules(Strings& table);

} // namespace nivola
