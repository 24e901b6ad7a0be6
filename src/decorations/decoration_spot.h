#pragma once

#include "core/json_record.h"
#include "decorations/decoration_screen.h"
#include "decorations/layer.h"

#include <QPointF>
#include <QString>
#include <optional>

namespace nivola::decorations {

// Where a decoration belongs: its centre in global points, and the screen it belongs to with
// the centre's offset from that screen's top-left corner, so it keeps its place on its screen
// when the screens are arranged anew.
struct DecorationSpot {
    double x = 0;
    double y = 0;
    std::optional<QString> screen; // the display's identity; none when it belongs to no screen
    double dx = 0; // from the screen frame's left edge, right positive; 0 without a screen
    double dy = 0; // from the screen frame's top edge, 0 at the top and negative downward
    bool operator==(const DecorationSpot&) const = default;
};

// The spot of `point`: on the first screen whose frame holds it, when that screen has an
// identity.
DecorationSpot spotAt(QPointF point, const DecorationScreens& screens);
// Where a spot is now: at its offset on its own screen, clamped to that screen's frame, while
// that screen is connected; else its own point.
QPointF pointOf(const DecorationSpot& spot, const DecorationScreens& screens);
// `point` when a screen holds it (or there is none), else 30 points inside the nearest screen.
QPointF keepOnScreen(QPointF point, const DecorationScreens& screens);
// Whether a spot's own screen is here: connected, or for a spot without one, a screen holds its
// point.
bool spotOnScreen(const DecorationSpot& spot, const DecorationScreens& screens);

} // namespace nivola::decorations
