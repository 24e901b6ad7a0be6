#pragma once

#include "decorations/decoration_kind.h"

#include <optional>

namespace nivola {

class Canvas;

// Draws the still body of `kind` in its natural coordinates, after setting round line caps and
// joins. `stretch` is read only for the lights (the default Stretch when none).
void drawDecorationBody(Decoration kind, Canvas& canvas, std::optional<Stretch> stretch = std::nullopt);

} // namespace nivola
