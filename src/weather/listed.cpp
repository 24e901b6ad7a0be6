#include "weather/listed.h"

#include "platform/coordinate_space.h"
#include "platform/window_level.h"
#include "platform/window_list.h"

namespace nivola {

namespace {

// Windows this transparent or more are ignored.
constexpr double kLeastAlpha = 0.3;
// A floating window that covers this share of a screen both ways is an overlay, not a window.
constexpr double kOverlayShare = 0.9;

bool overlaysAScreen(const QRectF& bounds, const CoordinateSpace& space)
{
    for (const ScreenArea& screen : space.screens()) {
        const QRectF area(screen.geometry);
        const QRectF common = bounds.intersected(area);
        if (common.width() >= kOverlayShare * area.width() && common.height() >= kOverlayShare * area.height())
            return true;
    }
    return false;
}

} // namespace

std::vector<Listed> listWindows(const std::vector<ListedWindow>& windows, const CoordinateSpace& space)
{
    std::vector<Listed> listed;
    listed.reserve(windows.size());
    for (const ListedWindow& window : windows) {
        // Our own windows never carry snow: the panels are not listed, and the titled ones keep
        // out of the weather.
        if (!shownOnScreen(window) || window.ownProcess)
            continue;
        if (window.layer < windowLevel::normal || window.layer >= windowLevel::dock)
            continue;
        if (window.opacity <= kLeastAlpha || window.frame.isEmpty())
            continue;
        const QRectF bounds = space.fromNative(QRectF(window.frame));
        if (window.layer > windowLevel::normal && overlaysAScreen(bounds, space))
            continue;
        listed.push_back({window.id, window.pid, space.toGlobal(bounds), bounds, window.layer, window.opacity});
    }
    return listed;
}

} // namespace nivola
