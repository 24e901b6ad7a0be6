#pragma once

#include "core/layer.h"

#include <QString>
#include <optional>

namespace nivola::core {

// What the next click acts on, as clickable pieces name it just before running a click's
// action ("chip Snow", "wind gentleLeft", a picture's name). The click tracking takes it as the
// label of the next click it reports and clears it. Empty at start. GUI thread only.
std::optional<QString>& lastClickLabel();

} // namespace nivola::core
