#pragma once

namespace nivola {

struct Strings;

// Sets every rule of `table` to its Turkish form.
void setTurkishRules(Strings& table);

} // namespace nivola
