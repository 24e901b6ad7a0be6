/*
 * Finds the strips between each screen's full frame and its visible area, then decides a panel's
 * place by whether the drawn part of its frame crosses one of them.
 */
#include "decorations/decoration_level.h"

#include "decorations/decoration_kind.h"
#include "decorations/layer.h"

#include <algorithm>

namespace nivola::decorations::decorationLevel {

std::vector<QRectF> dockAreas(const DecorationScreens& screens)
{
    std::vector<QRectF> areas;
    for (const DecorationScreen& screen : screens) {
        const QRectF& f = screen.frame;
        const QRectF& v = screen.visible;
        // y up: a rectangle's y is its bottom edge.
        const QRectF strips[] = {
            {f.x(), f.y(), f.width(), v.y() - f.y()}, // bottom
            {f.x(), f.y(), v.x() - f.x(), f.height()}, // left
            {v.x() + v.width(), f.y(), f.x() + f.width() - (v.x() + v.width()), f.height()}, // right
        };
        for (const QRectF& strip : strips) {
            // An edge that reserves nothing gives a strip without width or height, which is
            // dropped here.
            if (strip.width() > 0 && strip.height() > 0)
                areas.push_back(strip);
        }
    }
    return areas;
}

FigurePlace placeFor(const QRectF& frame, const std::vector<QRectF>& dockAreas)
{
    // The quarter limit leaves at least half of a small frame: a width of 40 loses 10 on each side
    // and keeps 20.
    const double mx = std::min(decorationMargin, frame.width() / 4);
    const double my = std::min(decorationMargin, frame.height() / 4);
    const QRectF drawn = frame.adjusted(mx, my, -mx, -my);
    // Rectangles that merely touch along an edge don't intersect, so such a panel stays on the
    // desktop.
    const bool overDockArea
        = std::any_of(dockAreas.begin(), dockAreas.end(), [&](const QRectF& area) { return area.intersects(drawn); });
    return overDockArea ? FigurePlace::overDock : FigurePlace::desktop;
}

} // namespace nivola::decorations::decorationLevel
