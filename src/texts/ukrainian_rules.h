#pragma once

namespace nivola {

struct Strings;

// Sets every rule of `table` to its Ukrainian form.
void setUkrainianRules(Strings& table);

} // namespace nivola
