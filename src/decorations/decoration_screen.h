#pragma once

#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace nivola {

// One screen as the decorations see it, in global points (origin at the bottom left of the
// first screen, y up).
struct DecorationScreen {
    QRectF frame; // the whole screen
    QRectF visibleFrame; // without the panels and docks that reserve a band at its edges
    std::optional<QString> uuid; // the display's identity; none when it has none
    double scale = 1; // device pixels a point
};

// The screens in the platform's order, the first screen first.
using DecorationScreens = std::vector<DecorationScreen>;

// A frame holds its left and bottom edges but not its right and top ones.
bool frameHolds(const QRectF& frame, QPointF point);

// The screens of the running application, each with its identity.
DecorationScreens currentDecorationScreens();

} // namespace nivola
