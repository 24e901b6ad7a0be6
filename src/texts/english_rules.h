#pragma once

namespace nivola {

struct Strings;

// Sets every rule of `table` to its English form.
void setEnglishRules(Strings& table);

} // namespace nivola
