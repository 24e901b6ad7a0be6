#pragma once

#include "deskkit/layer.h"
#include "deskkit/visit_screens.h"

#include <QRectF>
#include <utility>
#include <vector>

namespace nivola::deskkit {

// The geometry of visits that cross the bottoms of the screens: the screens grouped into rows of
// side-by-side screens, and a row turned into the route a sleigh skims along, low over the dock
// or the screens' bottoms, climbing where one screen meets the next and at the outer ends.
// Global points, y up. It keeps no state.
struct SantaRoute {
    // Screens that stand side by side: the one's left edge within this of the other's right edge,
    // and overlapping vertically by at least `rowOverlap`.
    static constexpr double rowGap = 2;
    static constexpr double rowOverlap = 240;
    // The steepest slope a ramp may have: the sleigh's largest tilt.
    static constexpr double tanMaxTilt = 0.6131052132881357; // tan 0.55
    // A ramp's top stays at or below this share of its screen's height.
    static constexpr double capShare = 0.45;

    // The part of a route over one screen.
    struct Leg {
        QRectF frame; // the screen's
        double floor = 0; // the lowest the sleigh's bottom goes over it: the dock's top − 1, or the bottom
        double stripLower = 0, stripUpper = 0; // the span skimmed: the dock's, or the screen's
        double touchLeft = 0, touchRight = 0; // the sleigh is down at the floor between these
        double from = 0, to = 0; // the x span the leg covers; neighbours share one x
        double riseLeft = 0, riseRight = 0; // the height above the floor at `from` and at `to`
        bool operator==(const Leg&) const = default;
    };

    std::vector<Leg> legs; // one per screen of the row, left to right
    int home = 0; // the leg over the home screen; 0 when none is

    // The shown screens in rows, each left to right, the higher rows first; every shown screen in
    // exactly one row, the others in none.
    static std::vector<std::vector<VisitScreen>> rows(const std::vector<VisitScreen>& screens);
    // The route over one non-empty row (left to right), along the dock where a screen has one when
    // `alongDock`, for a sleigh of `halfWidth` and `height` (points, scaled).
    static SantaRoute build(
        const std::vector<VisitScreen>& row, bool alongDock, const QRectF& homeFrame, double halfWidth, double height);
    // The height of the sleigh's bottom at `x` over non-empty `legs`, without obstacles.
    static double altitude(const std::vector<Leg>& legs, double x);
    // The floor of the leg `x` lies in.
    static double floorUnder(const std::vector<Leg>& legs, double x);
    // Every shown screen once, row by row, in alternating directions starting with `way` (+1 to the
    // right, −1 to the left).
    static std::vector<std::pair<VisitScreen, int>> tour(const std::vector<VisitScreen>& screens, int way);
};

} // namespace nivola::deskkit
