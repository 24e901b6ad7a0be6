#include "weather/snow_ledges.h"

#include "weather/layer.h"

#include <algorithm>
#include <limits>

namespace nivola::weather {

namespace {

// A window whose top comes within this of the screen's top (a maximised window) is no ledge.
constexpr double topMargin = 30;
// Snow piles no higher than this below half the top bar.
constexpr double roomBelowBar = 8;
// Windows narrower or lower than these carry no snow.
constexpr double leastWidth = 80;
constexpr double leastHeight = 40;
constexpr double mostCornerRadius = 18;
// How far above a window's top edge a window in front still blocks its snow.
constexpr double blockingBand = 30;
// The Dock's snow is rounded off this share of its ledge's height.
constexpr double dockRadiusShare = 0.42;
// A window covers a screen when it reaches within this of each side, and to this far below the
// top at most.
constexpr double coverSlack = 1;
constexpr double leastTopBar = 30;
constexpr double topBarSlack = 2;

Bounds boundsOf(const QRectF& rect)
{
    return {float(rect.left()), float(rect.top()), float(rect.right()), float(rect.bottom())};
}

QRectF rectOf(const Bounds& bounds)
{
    return QRectF(bounds.minX, bounds.minY, bounds.maxX - bounds.minX, bounds.maxY - bounds.minY);
}

std::vector<Bounds> crossing(const std::vector<Bounds>& front, const QRectF& area)
{
    std::vector<Bounds> found;
    for (const Bounds& rect : front) {
        if (rectOf(rect).intersects(area))
            found.push_back(rect);
    }
    return found;
}

} // namespace

std::vector<SnowLedge> snowLedges(const LedgeScreen& screen, const std::vector<Listed>& windows, bool ground,
    double seenAt, const std::optional<DockLedge>& dock)
{
    // Rectangles here are y up: top() is the minimum y, bottom() the maximum.
    const double width = screen.frame.width();
    const double height = screen.frame.height();
    const bool hasBar = screen.menuBar > 0;
    const double margin = hasBar ? std::min(screen.menuBar, topMargin) : topMargin;
    const double topLimit = hasBar ? height - screen.menuBar / 2 - roomBelowBar : height;
    const QRectF area(0, 0, width, height);
    const QPointF origin = screen.frame.topLeft();

    std::vector<SnowLedge> found;
    std::vector<Bounds> front;
    for (const Listed& window : windows) {
        const QRectF local = window.frame.translated(-origin);
        if (!local.intersects(area))
            continue;
        if (window.layer == 0 && local.bottom() <= height - margin && local.width() >= leastWidth
            && local.height() >= leastHeight) {
            const double radius = std::min({local.width() / 2, mostCornerRadius, local.height() / 2});
            const double edge = local.bottom() - radius - 1;
            SnowLedge ledge;
            ledge.id = window.id;
            ledge.frame = local;
            ledge.blockers = crossing(front, QRectF(local.left() - 1, edge, local.width() + 2, radius + blockingBand));
            ledge.cornerRadius = radius;
            ledge.covers = crossing(front, QRectF(local.left() - 1, edge, local.width() + 2, height));
            ledge.grows = 0;
            ledge.room = float(std::max(0.0, topLimit - local.bottom()));
            ledge.seenAt = seenAt;
            found.push_back(std::move(ledge));
        }
        front.push_back(boundsOf(local));
    }

    if (ground && dock) {
        const QRectF dockFrame = dock->frame.translated(-origin);
        if (dockFrame.intersects(area)) {
            SnowLedge ledge;
            ledge.id = 0;
            ledge.frame = dockFrame;
            ledge.cornerRadius = dockFrame.height() * dockRadiusShare;
            ledge.grows = float(dock->growth);
            ledge.room = std::numeric_limits<float>::max();
            found.push_back(std::move(ledge));
        }
    }
    return found;
}

bool coversScreen(const QRectF& frame, double notch, const std::vector<Listed>& windows)
{
    const double limit = frame.bottom() - std::max(notch, leastTopBar) - topBarSlack;
    return std::any_of(windows.begin(), windows.end(), [&](const Listed& window) {
        const QRectF& w = window.frame;
        return window.layer == 0 && w.left() <= frame.left() + coverSlack && w.right() >= frame.right() - coverSlack
            && w.top() <= frame.top() + coverSlack && w.bottom() >= limit;
    });
}

} // namespace nivola::weather
