#pragma once

#include <QString>
#include <optional>

namespace nivola {

// What a clickable piece of the interface is about to act on ("chip snow", "wind west", a
// picture's name): set just before a click's action runs, so the click tracking can name the
// click it reports. The click tracking reads and clears it. Process-wide, GUI thread only.
std::optional<QString> lastClickLabel();
void setLastClickLabel(std::optional<QString> label);

} // namespace nivola
