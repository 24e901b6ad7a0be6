/*
 * Turns pointer movement into the new size, angle, wire shape and frame of a decoration. The
 * functions are pure: they take the state at the press and the whole movement since, so rounding
 * and snapping don't add up from one move to the next. For the lights, pulledWire() gives the
 * shape, worthDrawing() tells whether it differs enough from the last one drawn, and pulledFrame()
 * places it with the kept end still.
 */
#include "decorations/decoration_gestures.h"

#include "decorations/layer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nivola::decorations::decorationGestures {

namespace {

constexpr double dipSnap = 6;
constexpr double riseSnap = 8;
constexpr double shiftSnap = 8;
constexpr double drawStep = 2;
// How far the middle grip moves the sag for each point it is pulled sideways.
constexpr double shiftPerPoint = 2;

double snapped(double value, double within)
{
    // The limit itself is not snapped: within 6, a value of 5 becomes 0 and 6 stays.
    return std::abs(value) < within ? 0 : value;
}

// The height of the end that stays put, above the natural box's bottom.
double keptEndHeight(GripSide side, const Stretch& wire)
{
    const double low = sagRange(wire.dip, wire.rise).low;
    const double left = Stretch::roomBelow - low;
    // The rise is the right end's height over the left's, so pulling the left end asks for the
    // right one's height, and the other way round.
    return side == GripSide::left ? left + wire.rise : left;
}

// Up to a whole point; a side a rounding error past one (the cosine of a right angle is not
// quite 0) is that point.
int roundedUp(double side)
{
    constexpr double roundingError = 1e-9;
    return int(std::ceil(side - roundingError));
}

} // namespace

QSize outerSize(QSizeF canvas, double zoom, double turn)
{
    const double w = canvas.width() * zoom;
    const double h = canvas.height() * zoom;
    const double c = std::abs(std::cos(turn));
    const double s = std::abs(std::sin(turn));
    // A canvas of 100 by 50 at a quarter turn gives 50 by 100.
    return {roundedUp(w * c + h * s), roundedUp(w * s + h * c)};
}

double normalizedTurn(double angle)
{
    // An angle of 350° comes out as -10°, the shorter way round.
    return std::remainder(angle, 2 * std::numbers::pi);
}

double snappedTurn(double angle)
{
    const double turn = normalizedTurn(angle);
    return std::abs(turn) < turnSnap ? 0 : turn;
}

double resizedZoom(double from, QPointF moved, QSizeF canvas)
{
    // For a canvas of 100 by 100 at zoom 1, moving 20 right and 20 down adds 40 / 200, giving 1.2.
    const double grown = from * (1 + (moved.x() - moved.y()) / (canvas.width() + canvas.height()));
    return std::clamp(grown, minZoom, maxZoom);
}

Stretch pulledWire(GripSide side, const Stretch& from, QPointF moved)
{
    Stretch next = from;
    switch (side) {
    case GripSide::left:
        // Moving the left end outwards is a negative x and lengthens the wire; lifting it by 10
        // lowers the rise by 10, as the right end stays.
        next.length = from.length - moved.x();
        next.rise = from.rise - moved.y();
        break;
    case GripSide::right:
        next.length = from.length + moved.x();
        next.rise = from.rise + moved.y();
        break;
    case GripSide::middle:
        next.dip = from.dip - moved.y();
        next.shift = from.shift + shiftPerPoint * moved.x();
        break;
    case GripSide::corner:
    case GripSide::turn:
        return from;
    }
    next = next.clamped();
    next.length = std::round(next.length);
    // Rounded before snapping, so a dip of 5.6 becomes 6 and stays, while 5.4 becomes 5 and then
    // 0.
    next.dip = snapped(std::round(next.dip), dipSnap);
    next.rise = snapped(std::round(next.rise), riseSnap);
    next.shift = snapped(std::round(next.shift), shiftSnap);
    return next;
}

bool worthDrawing(const Stretch& drawn, const Stretch& next)
{
    const double change = std::max({std::abs(next.length - drawn.length), std::abs(next.dip - drawn.dip),
        std::abs(next.rise - drawn.rise), std::abs(next.shift - drawn.shift)});
    // Without the second part, a last step of 1 point onto the shortest length would never be
    // shown.
    return change >= drawStep || (change > 0 && (next.dip == 0 || next.length == Stretch::minLength));
}

QRectF pulledFrame(GripSide side, const QRectF& frame, const Stretch& from, const Stretch& next, QSizeF outer)
{
    // Pulling the left end keeps the right edge: a frame at x 100, 200 wide, growing to 240 moves
    // to x 60.
    const double x = side == GripSide::left ? frame.x() + frame.width() - outer.width() : frame.x();
    // The frame shifts by as much as the kept end's height inside it changed, so the two cancel
    // out on the screen.
    const double y = frame.y() + keptEndHeight(side, from) - keptEndHeight(side, next);
    return {x, y, outer.width(), outer.height()};
}

} // namespace nivola::decorations::decorationGestures
