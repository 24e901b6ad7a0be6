#pragma once

#include "deskkit/layer.h"
#include "platform/vec2.h"

#include <QRectF>
#include <compare>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

namespace nivola::deskkit {

// Whether a rectangle holds a point: its lower and left edges belong to it, its upper and right
// edges do not, so a point on the line between two screens lies on one of them only.
inline bool holds(const QRectF& rect, Vec2d point)
{
    return point.x >= rect.x() && point.x < rect.x() + rect.width() && point.y >= rect.y()
        && point.y < rect.y() + rect.height();
}

// Which ledge of the desk snow world, on which screen: the screen's bottom edge (the
// ground), its dock, or another application's window top.
struct LedgeKey {
    static constexpr std::uint32_t dockId = 0;
    static constexpr std::uint32_t groundId = std::numeric_limits<std::uint32_t>::max();

    // The origin (bottom-left corner) of the screen's frame, in global screen coordinates.
    double screenX = 0;
    double screenY = 0;
    std::uint32_t id = 0; // dockId, groundId or the window's number

    bool isWindow() const { return id != dockId && id != groundId; }
    // clang-tidy 14 takes the defaulted comparison's 0 for a null pointer.
    auto operator<=>(const LedgeKey&) const = default; // NOLINT(modernize-use-nullptr)
};

// A ledge snowballs rest on, in global screen coordinates (points, y up). Rectangles are y up
// too: a QRectF's y() is its lowest edge.
struct Ledge {
    double minX = 0; // the horizontal extent, clipped to the ledge's screen
    double maxX = 0;
    double top = 0; // a ball resting here has its centre at top − 1 + radius
    double middle = 0; // the x of the middle of the window or screen the ledge belongs to
    Vec2d velocity{}; // how fast the ledge moves (a window being dragged), points per second
    // Moved further than a drag could since the last reading: balls on it fall, but a snowman is
    // carried along.
    bool jumped = false;
    std::vector<QRectF> blockers{}; // a point 1 pt above top inside one of them cannot be landed on
    std::vector<QRectF> covers{}; // the windows in front of the ledge's window
    bool shown = false; // snow is shown on its screen (for the ground: and the ground is shown)
    bool ground = false; // the bottom of a screen
    double room = 0; // free height above the ledge; the largest finite double for the ground
    bool onWindow = false; // the top of an application's window

    // Whether a point 1 pt above the top at x is blocked.
    bool blockedAt(double x) const
    {
        for (const QRectF& blocker : blockers) {
            if (holds(blocker, {x, top + 1}))
                return true;
        }
        return false;
    }
};

// Ordered by key, so walking the ledges meets them in the same order every time.
using Ledges = std::map<LedgeKey, Ledge>;

} // namespace nivola::deskkit
