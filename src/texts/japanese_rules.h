#pragma once

namespace nivola {

struct Strings;

// Sets every rule of `table` to its Japanese form.
void setJapaneseRules(Strings& table);

} // namespace nivola
