#pragma once

namespace nivola {

struct Strings;

// Sets every rule of `table` to its Chinese form.
void setChineseRules(Strings& table);

} // namespace nivola
