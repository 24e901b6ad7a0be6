#include "weather/listed.h"

#include "platform/coordinate_space.h"
#include "platform/window_level.h"
#include "platform/window_list.h"
#include "weather/layer.h"

namespace nivola::weather {

namespace {

// Windows this transparent or more are ignored.
constexpr double leastAlpha = 0.3;
// A floating window that covers this share of a screen both ways is an overlay, not a window.
constexpr double overlayShare = 0.9;

bool overlaysAScreen(const QRectF& bounds, const CoordinateSpace& space)
{
    for (const ScreenArea& screen : space.screens()) {
        const QRectF area(screen.geometry);
        const QRectF common = bounds.intersected(area);
        if (common.width() >= overlayShare * area.width() && common.height() >= overlayShare * area.height())
            return true;
    }
    return false;
}

// The program's own titled windows carry snow like any other; its panels and floating windows never.
bool ownKept(const ListedWindow& window, const std::set<std::uint32_t>& ownTitled)
{
    return ownTitled.contains(window.id)
        && (window.layer == windowLevel::normal || window.layer == windowLevel::modalPanel);
}

} // namespace

std::vector<Listed> listWindows(
    const std::vector<ListedWindow>& windows, const CoordinateSpace& space, const std::set<std::uint32_t>& ownTitled)
{
    std::vector<Listed> listed;
    listed.reserve(windows.size());
    for (const ListedWindow& window : windows) {
        if (!shownOnScreen(window) || (window.ownProcess && !ownKept(window, ownTitled)))
            continue;
        if (window.layer < windowLevel::normal || window.layer >= windowLevel::dock)
            continue;
        if (window.opacity <= leastAlpha || window.frame.isEmpty())
            continue;
        const QRectF bounds = space.fromNative(QRectF(window.frame));
        if (window.layer > windowLevel::normal && overlaysAScreen(bounds, space))
            continue;
        listed.push_back({window.id, window.pid, space.toGlobal(bounds), bounds, window.layer, window.opacity});
    }
    return listed;
}

} // namespace nivola::weather
