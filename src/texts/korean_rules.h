#pragma once

namespace nivola {

struct Strings;

// Sets every rule of `table` to its Korean form.
void setKoreanRules(Strings& table);

} // namespace nivola
