#pragma once

#include "deskkit/visit_screens.h"
#include "fight/layer.h"

#include <vector>

namespace nivola::fight {

// The geometry of visits that cross the bottoms of the screens. So far the grouping of screens
// into rows of side-by-side screens, which the snowman fight takes its stages from.
struct SantaRoute {
    // Screens that stand side by side: the one's left edge within this of the other's right edge,
    // and overlapping vertically by at least `rowOverlap`.
    static constexpr double rowGap = 2;
    static constexpr double rowOverlap = 240;

    // The shown screens in rows, each left to right, the higher rows first; every shown screen in
    // exactly one row, the others in none.
    static std::vector<std::vector<VisitScreen>> rows(const std::vector<VisitScreen>& screens);
};

} // namespace nivola::fight
