#pragma once

#include "decorations/decoration_kind.h"
#include "decorations/layer.h"

#include <optional>

namespace nivola::kit {
class Canvas;
} // namespace nivola::kit

namespace nivola::decorations {

// Draws the still body of `kind` in its natural coordinates, after setting round line caps and
// joins. `stretch` is read only for the lights (the default Stretch when none).
void drawDecorationBody(Decoration kind, Canvas& canvas, std::optional<Stretch> stretch = std::nullopt);

} // namespace nivola::decorations
