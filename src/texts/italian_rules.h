#pragma once

namespace nivola {

struct Strings;

// Sets every rule of `table` to its Italian form.
void setItalianRules(Strings& table);

} // namespace nivola
