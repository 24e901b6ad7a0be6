#include "desk/layer.h"
#include "desk/snow_world.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace nivola::desk {

namespace {

// A flying ball spins at this share of the rate it would roll at.
constexpr double flyingSpin = 0.3;
// A thrown ball faster than this hits visitors and smashes other balls.
constexpr double hittingSpeed = 300;
// Balls hit, and overlap, when their centres are closer than this share of the sum of the radii.
constexpr double hitDistance = 0.9;
// A ball lands on another only with its centre within this share of the lower radius aside.
constexpr double landingAside = 0.75;
// A ball sliding off another is sent aside at least this fast.
constexpr double pushedAside = 120;
// A ball landing on a ledge or a screen's bottom keeps this share of its horizontal speed.
constexpr double landingGrip = 0.6;
// A screen's floor lies this far above its bottom edge.
constexpr double floorHeight = 4;
// A ball may fly unseen above the top of a screen this long (seconds) before it is lost.
constexpr double longestAloft = 5;
// The ledges a new ball may start on lie this far below and above the gathered snow.
constexpr double startBelow = 30;
constexpr double startAbove = 20;
// The smallest new ball, and the largest any ball grows.
constexpr double smallestStart = 6;
constexpr double largestGrowth = 64;
// Gathered snow packs into a ball at this share of its area.
constexpr double packing = 1.5;

} // namespace

void SnowWorld::fly(Ball& ball, const BallsAbove& above, double dt)
{
    const double oldY = ball.center.y;
    ball.velocity.y -= gravity * dt;
    ball.angle -= flyingSpin * ball.velocity.x * dt / ball.radius;
    ball.center += ball.velocity * dt;
    ball.hidden = false;
    ball.covers.clear();

    if (hitWhileThrown(ball) || landOnBall(ball, above, oldY))
        return;
    Landing landing = landOnLedge(ball, above, oldY, dt);
    if (landing == Landing::none)
        landing = landOnFloor(ball);
    if (landing != Landing::melted)
        leaveScreens(ball, dt);
}

bool SnowWorld::hitWhileThrown(Ball& ball)
{
    if (!ball.thrown || length(ball.velocity) <= hittingSpeed)
        return false;
    if (m_effects.hitVisitor(ball)) {
        meltStack(ball);
        return true;
    }
    if (!ball.thrown || length(ball.velocity) <= hittingSpeed)
        return false;
    for (Ball& other : balls) {
        if (&other == &ball || other.gone || other.hidden || (dragged && dragged->id == other.id)
            || restsOn(other, ball.id))
            continue;
        if (length(other.center - ball.center) < hitDistance * (other.radius + ball.radius)) {
            meltStack(other);
            meltStack(ball);
            return true;
        }
    }
    return false;
}

bool SnowWorld::landOnBall(Ball& ball, const BallsAbove& above, double oldY)
{
    const double height = stackHeight(ball, above).height;
    for (const Ball& other : balls) {
        // Nothing lands on a snowman riding the train.
        if (&other == &ball || other.gone || other.carried || above.carries(other.id) || !other.support
            || restsOn(other, ball.id))
            continue;
        const double rest = restHeight(other, ball.radius);
        const Vec2d d = ball.center - other.center;
        const Ledge* base = baseLedge(other);
        const double allowed
            = base ? base->top - 1 + base->room + ball.radius - rest : std::numeric_limits<double>::infinity();
        const bool excluded = thingsBehindWindows && base && base->onWindow;
        if (landingAside * other.radius > std::abs(d.x) && rest - 0.5 <= oldY && rest >= ball.center.y
            && height <= allowed && !excluded) {
            if (touchDown(ball) == Landing::landed) {
                ball.center = {other.center.x, rest};
                ball.velocity = {};
                ball.support = Support::onBall(other.id);
                raise(ball, above);
            }
            return true;
        }
        const double reach = hitDistance * (other.radius + ball.radius);
        if (length(d) < reach && ball.center.y > other.center.y) {
            const double side = d.x >= 0 ? 1 : -1;
            ball.center.x = other.center.x + side * std::sqrt(reach * reach - d.y * d.y);
            ball.velocity.x = side * std::max(pushedAside, std::abs(ball.velocity.x));
        }
    }
    return false;
}

const Ledges::value_type* SnowWorld::crossedLedge(const Ball& ball, const BallsAbove& above, double oldBottom,
    double newBottom, double dt, const LedgeKey* ridden) const
{
    const double height = stackHeight(ball, above).height;
    const double x = ball.center.x;
    const double lowest = ridden ? ledges.at(*ridden).top - 1 : -std::numeric_limits<double>::infinity();
    const Ledges::value_type* found = nullptr;
    for (const auto& entry : ledges) {
        const Ledge& ledge = entry.second;
        const double line = ledge.top - 1;
        if ((ridden && entry.first == *ridden) || !ledge.shown || x < ledge.minX || x > ledge.maxX
            || ledge.room + 1 < height || keptOff(ball, ledge, above) || line <= lowest)
            continue;
        // A ledge rising under the ball may have passed it within the frame.
        const bool crossed = oldBottom >= line - std::max(0.0, ledge.velocity.y) * dt - 0.5 && line >= newBottom;
        if (!crossed || ledge.blockedAt(x))
            continue;
        if (!found || ledge.top > found->second.top)
            found = &entry;
    }
    return found;
}

SnowWorld::Landing SnowWorld::landOnLedge(Ball& ball, const BallsAbove& above, double oldY, double dt)
{
    const Ledges::value_type* found
        = crossedLedge(ball, above, oldY - ball.radius, ball.center.y - ball.radius, dt, nullptr);
    if (!found)
        return Landing::none;
    const Landing landing = touchDown(ball);
    if (landing == Landing::landed) {
        ball.center.y = found->second.top - 1 + ball.radius;
        ball.velocity = {landingGrip * ball.velocity.x, 0};
        ball.support = Support::on(found->first);
    }
    return landing;
}

SnowWorld::Landing SnowWorld::landOnFloor(Ball& ball)
{
    for (const QRectF& screen : screens) {
        const double floor = screen.y() + floorHeight;
        if (ball.center.x < screen.x() || ball.center.x > screen.x() + screen.width()
            || ball.center.y - ball.radius >= floor)
            continue;
        const Landing landing = touchDown(ball);
        if (landing == Landing::landed) {
            ball.center.y = floor + ball.radius;
            ball.velocity = {landingGrip * ball.velocity.x, 0};
            ball.support = Support::on({screen.x(), screen.y(), LedgeKey::groundId});
        }
        return landing;
    }
    return Landing::none;
}

bool SnowWorld::setDown(Ball& base)
{
    const BallsAbove above = ballsAbove();
    if (!standsFirm(base, above))
        return false;
    const StackHeight stand = stackHeight(base, above);
    const double x = base.center.x;
    // The ledge it would come down on (the highest under it that a fall does not pass), and the
    // one it can stand on nearest under or beside it (under it, the highest).
    const Ledges::value_type* under = nullptr;
    const Ledges::value_type* place = nullptr;
    double placeX = x;
    for (const auto& entry : ledges) {
        const Ledge& ledge = entry.second;
        const double at = std::clamp(x, ledge.minX, ledge.maxX);
        if (!ledge.shown || keptOff(base, ledge, above) || ledge.top - 1 > stand.bottom + 0.5 || ledge.blockedAt(at))
            continue;
        if (at == x && (!under || ledge.top > under->second.top))
            under = &entry;
        if (ledge.room + 1 < stand.height)
            continue;
        const double aside = std::abs(at - x);
        const double placeAside = std::abs(placeX - x);
        if (!place || aside < placeAside || (aside == placeAside && ledge.top > place->second.top)) {
            place = &entry;
            placeX = at;
        }
    }
    if (!place)
        return false;
    if (under == place) {
        const double fall = std::max(0.0, stand.bottom - (place->second.top - 1));
        const double speed = base.velocity.y;
        if (!meltsLanding(std::sqrt(speed * speed + 2 * gravity * fall)))
            return false; // it comes down there by itself
    }
    const Vec2d by{placeX - x, place->second.top - 1 - stand.bottom};
    for (Ball* member : stack(base)) {
        member->center += by;
        member->velocity = {};
    }
    base.support = Support::on(place->first);
    base.air.reset();
    base.thrown = false;
    coverBy(base, place->second);
    return true;
}

SnowWorld::Landing SnowWorld::touchDown(Ball& ball)
{
    ball.thrown = false;
    if (!meltsLanding(ball.velocity.y))
        return Landing::landed;
    meltStack(ball);
    return Landing::melted;
}

void SnowWorld::leaveScreens(Ball& ball, double dt)
{
    const double r = ball.radius;
    const bool onScreen = std::any_of(screens.begin(), screens.end(),
        [&](const QRectF& frame) { return holds(frame.adjusted(-r, -r, r, r), ball.center); });
    if (onScreen) {
        if (ball.aloft > 0) {
            m_effects.capture(QStringLiteral("snowball fell back from above"),
                {{QStringLiteral("radius"), int(r)}, {QStringLiteral("seconds"), std::floor(ball.aloft * 10) / 10}});
            ball.aloft = 0;
        }
        return;
    }
    for (const QRectF& frame : screens) {
        const bool across = ball.center.x >= frame.x() - r && ball.center.x < frame.x() + frame.width() + r;
        if (!across || frame.y() + frame.height() >= ball.center.y)
            continue;
        if (ball.aloft < longestAloft) {
            ball.aloft += dt;
            ball.hidden = true;
        } else {
            ball.gone = true;
        }
        return;
    }
    if (!screens.empty())
        ball.gone = true;
}

void SnowWorld::grow(Ball& ball, double area)
{
    double largest = largestGrowth;
    if (ball.support && ball.support->isLedge()) {
        const auto it = ledges.find(ball.support->key);
        if (it != ledges.end())
            largest = std::min(largestGrowth, std::max(ball.radius, (it->second.room + 1) / 2));
    }
    ball.radius = std::min(std::sqrt(packing * area / std::numbers::pi + ball.radius * ball.radius), largest);
}

void SnowWorld::startBall(Vec2d point, double area)
{
    if (balls.size() >= mostBalls)
        return;
    const double radius = std::max(smallestStart, std::sqrt(packing * area / std::numbers::pi));
    const std::pair<const LedgeKey, Ledge>* under = nullptr;
    for (const auto& entry : ledges) {
        const Ledge& ledge = entry.second;
        if (!ledge.shown || point.x < ledge.minX || point.x > ledge.maxX || ledge.top < point.y - startBelow
            || ledge.top > point.y + startAbove || ledge.blockedAt(point.x))
            continue;
        if (!under || ledge.top > under->second.top)
            under = &entry;
    }
    if (under && 2 * radius > under->second.room + 1)
        return;
    Ball& ball = addBall(std::nullopt, {point.x, point.y + radius}, radius);
    if (under) {
        ball.center = {point.x, under->second.top - 1 + radius};
        ball.support = Support::on(under->first);
    }
    m_effects.ballMade(ball);
}

} // namespace nivola::desk
