#pragma once

#include "decorations/layer.h"
#include "deskkit/desk_screen.h"

#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace nivola::decorations {

// One screen as the decorations see it: the desk's screen (global points, origin at the bottom
// left of the first screen, y up) with its identity and scale.
struct DecorationScreen : DeskScreen {
    std::optional<QString> uuid; // the display's identity; none when it has none
    double scale = 1; // device pixels a point
};

// The screens in the platform's order, the first screen first.
using DecorationScreens = std::vector<DecorationScreen>;

// The screens of the running application, each with its identity.
DecorationScreens currentDecorationScreens();

} // namespace nivola::decorations
