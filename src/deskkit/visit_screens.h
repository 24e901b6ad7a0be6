#pragma once

#include "deskkit/desk_screen.h"
#include "deskkit/layer.h"

#include <QRectF>
#include <optional>
#include <vector>

namespace nivola::deskkit {

// One screen as the visitors see it: the desk's screen, as the snow world last read it.
struct VisitScreen : DeskScreen {
    bool shown = false; // snow shows on it and its ground counts
    // The dock's ledge on it, when it has one.
    struct Dock {
        double minX = 0;
        double maxX = 0;
        double top = 0;
        bool operator==(const Dock&) const = default;
    };
    std::optional<Dock> dock;
    bool operator==(const VisitScreen&) const = default;
};

// The screens of the last reading, in the orders the visitors take them.
struct VisitScreens {
    std::vector<VisitScreen> shown; // every screen, in the order the weather lists them
    std::vector<VisitScreen> visit; // where visitors come to: the main screen alone when it shows snow
    std::vector<VisitScreen> plough; // the order the snowplough visits them in: the main screen first
};

// The screens in the visitors' orders: a shown main screen alone for visits and first for the
// snowplough, the others after it in their order; without one, every screen in its order for both.
VisitScreens arrangeVisits(std::vector<VisitScreen> shown, const std::optional<QRectF>& mainScreen);

} // namespace nivola::deskkit
