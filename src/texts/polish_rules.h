#pragma once

namespace nivola {

struct Strings;

// Sets every rule of `table` to its Polish form.
void setPolishRules(Strings& table);

} // namespace nivola
