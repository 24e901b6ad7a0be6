/*
 * Converts between global points and spots tied to a screen, and tells whether a point or spot is
 * still on a connected screen. A spot stores both its global point and its offset on the screen,
 * so the offset can be used while that screen is there and the point serves otherwise. Screens are
 * passed in by the caller and looked up afresh on each call.
 */
#include "decorations/decoration_spot.h"

#include "decorations/layer.h"

#include <algorithm>
#include <cmath>

namespace nivola::decorations {

namespace {

// How far inside the nearest screen a point outside every screen is brought.
constexpr double onScreenInset = 30;

const DecorationScreen* screenHolding(QPointF point, const DecorationScreens& screens)
{
    const auto found = std::find_if(screens.begin(), screens.end(),
        [&](const DecorationScreen& screen) { return frameHolds(screen.frame, point); });
    return found == screens.end() ? nullptr : &*found;
}

const DecorationScreen* screenWithUUID(const QString& uuid, const DecorationScreens& screens)
{
    const auto found = std::find_if(
        screens.begin(), screens.end(), [&](const DecorationScreen& screen) { return screen.uuid == uuid; });
    return found == screens.end() ? nullptr : &*found;
}

double distanceTo(const QRectF& frame, QPointF point)
{
    // At most one of the two differences is positive, and inside the frame's span neither is,
    // which leaves 0.
    const double across = std::max({frame.left() - point.x(), 0.0, point.x() - frame.right()});
    const double upDown = std::max({frame.top() - point.y(), 0.0, point.y() - frame.bottom()});
    return std::hypot(across, upDown);
}

} // namespace

DecorationSpot spotAt(QPointF point, const DecorationScreens& screens)
{
    const DecorationScreen* screen = screenHolding(point, screens);
    if (!screen || !screen->uuid)
        return {point.x(), point.y(), std::nullopt, 0, 0};
    // With y up, QRectF's bottom() is the frame's upper edge. A point at y 1000 under an upper
    // edge at 1080 gets dy -80.
    return {point.x(), point.y(), screen->uuid, point.x() - screen->frame.left(), point.y() - screen->frame.bottom()};
}

QPointF pointOf(const DecorationSpot& spot, const DecorationScreens& screens)
{
    const DecorationScreen* screen = spot.screen ? screenWithUUID(*spot.screen, screens) : nullptr;
    if (!screen)
        return {spot.x, spot.y};
    const QRectF& frame = screen->frame;
    // The screen may have shrunk since the spot was made: a dx of 1800 on a frame now 1440 wide
    // lands on its right edge.
    return {frame.left() + std::clamp(spot.dx, 0.0, frame.width()),
        frame.bottom() + std::clamp(spot.dy, -frame.height(), 0.0)};
}

QPointF keepOnScreen(QPointF point, const DecorationScreens& screens)
{
    if (screens.empty() || screenHolding(point, screens))
        return point;
    // The first of the nearest screens.
    const auto nearest
        = std::min_element(screens.begin(), screens.end(), [&](const DecorationScreen& a, const DecorationScreen& b) {
              return distanceTo(a.frame, point) < distanceTo(b.frame, point);
          });
    const QRectF& frame = nearest->frame;
    // Both axes are brought in, even if just one was outside. On a frame from 0 to 1000, x 1200
    // becomes 970. Nested min and max also take a frame narrower than 60 points, where
    // std::clamp's bounds would cross.
    return {std::min(frame.right() - onScreenInset, std::max(point.x(), frame.left() + onScreenInset)),
        std::min(frame.bottom() - onScreenInset, std::max(point.y(), frame.top() + onScreenInset))};
}

bool spotOnScreen(const DecorationSpot& spot, const DecorationScreens& screens)
{
    if (spot.screen)
        return screenWithUUID(*spot.screen, screens) != nullptr;
    return screenHolding({spot.x, spot.y}, screens) != nullptr;
}

} // namespace nivola::decorations
