#include "desk/layer.h"
#include "desk/snow_world.h"

#include <algorithm>
#include <cmath>

namespace nivola::desk {

namespace {

// A resting ball's speed relaxes toward its ledge's at this rate (1/s): rolling friction.
constexpr double rollingFriction = 4;
// The pointer shoves a resting ball it sweeps past faster than this, but slower than the cap.
constexpr double shoveSpeed = 30;
constexpr double shoveSpeedCap = 350;
// How close to the ball's edge the pointer shoves, sideways and up or down.
constexpr double shoveReachX = 4;
constexpr double shoveReachY = 8;
// The plough's blade sweeps balls ahead of it from this far behind its front, times its size,
// and sends them off at this speed.
constexpr double ploughReach = 112;
constexpr double ploughSpeed = 120;
// A stack whose base has more balls than this on it is a snowman the plough may spare.
constexpr std::size_t ploughedPair = 2;
// A ball riding a ledge smooths the ledge's velocity over this time (seconds).
constexpr double rideSmoothing = 0.06;
// A ledge dropping away faster than this (pt/s²) throws its balls into a hop.
constexpr double hopDrop = -6000;
// A hop starts no faster than this upward.
constexpr double hopSpeedCap = 650;
// A ball falls off the ball below once its centre is this share of the lower radius aside.
constexpr double sideSlip = 0.9;
// Balls on one ledge touch when their centres are this share of the sum of the radii apart.
constexpr double touching = 0.95;
// Two bases of stacks each give way by this share of their overlap.
constexpr double stacksGiveWay = 0.1;
// What is left of the speed two balls meet at after they bounce apart.
constexpr double restitution = 0.4;

} // namespace

const Ledge* SnowWorld::baseLedge(const Ball& ball) const
{
    const Ball* current = &ball;
    for (int link = 0;; ++link) {
        if (!current->support)
            return nullptr;
        if (current->support->isLedge()) {
            const auto it = ledges.find(current->support->key);
            return it == ledges.end() ? nullptr : &it->second;
        }
        if (link == longestWalk)
            return nullptr;
        current = find(current->support->below);
        if (!current)
            return nullptr;
    }
}

SnowWorld::StackHeight SnowWorld::stackHeight(const Ball& ball, const BallsAbove& above) const
{
    const double bottom = ball.center.y - ball.radius;
    const Ball* top = &ball;
    for (int step = 0; step < longestWalk; ++step) {
        const std::optional<int> upper = above.above(top->id);
        const Ball* next = upper ? find(*upper) : nullptr;
        if (!next)
            break;
        top = next;
    }
    return {top->center.y + top->radius - bottom, bottom};
}

int SnowWorld::stackDepth(const Ball& ball) const
{
    int depth = 0;
    const Ball* current = &ball;
    while (depth < longestWalk && current->support && current->support->isBall()) {
        current = find(current->support->below);
        if (!current)
            break;
        ++depth;
    }
    return depth;
}

bool SnowWorld::standsFirm(const Ball& ball, const BallsAbove& above) const
{
    std::size_t count = 1;
    for (const Ball* top = &ball; count < snowmanBalls; ++count) {
        const std::optional<int> upper = above.above(top->id);
        top = upper ? find(*upper) : nullptr;
        if (!top)
            return false;
    }
    return true;
}

void SnowWorld::step(double dt, const std::set<int>& stashed)
{
    m_above.clear();
    for (const Ball& ball : balls) {
        if (ball.support && ball.support->isBall())
            m_above.add(ball.support->below, ball.id);
    }
    m_above.seal();

    // A ball below moves before the balls on it, which follow its move.
    m_order.clear();
    for (Ball& ball : balls)
        m_order.emplace_back(stackDepth(ball), &ball);
    std::stable_sort(m_order.begin(), m_order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, ball] : m_order) {
        if (!ball->gone && !stashed.contains(ball->id))
            moveBall(*ball, m_above, dt);
    }
    collideOnLedges(m_above);
    dressStacks(m_above);
}

void SnowWorld::moveBall(Ball& ball, const BallsAbove& above, double dt)
{
    const Vec2d old = ball.center;
    if (ball.carried) {
        ball.moved = {};
        return;
    }
    if (!(ball.support && ball.support->isLedge() && ball.riding && ball.support->key == *ball.riding))
        ball.riding.reset();

    if (dragged && dragged->id == ball.id) {
        const Vec2d target = pointer ? *pointer + dragged->offset : old;
        ball.velocity = 0.5 * (target - old) / dt + 0.5 * ball.velocity;
        ball.angle -= (target.x - old.x) / ball.radius;
        ball.hidden = false;
        ball.covers.clear();
        ball.center = target;
        ball.moved = target - old;
        return;
    }

    if (!ball.support) {
        fly(ball, above, dt);
    } else if (ball.support->isBall()) {
        const Ball* below = find(ball.support->below);
        if (!below) {
            fall(ball);
        } else {
            ball.center.x += below->moved.x;
            ball.center.y = restHeight(*below, ball.radius);
            ball.velocity = below->velocity;
            if (const Ledge* base = baseLedge(ball))
                coverBy(ball, *base);
            else
                ball.hidden = below->hidden;
            if (std::abs(ball.center.x - below->center.x) > sideSlip * below->radius)
                fall(ball);
        }
    } else {
        const LedgeKey key = ball.support->key;
        const auto it = ledges.find(key);
        // Desk things going behind the windows moves none of them: a stack standing on a window
        // top stays there. A window moved far at once throws off what stands loose on it; a
        // snowman it carries along, as when it is dragged.
        if (it == ledges.end() || (it->second.jumped && !standsFirm(ball, above))
            || stackHeight(ball, above).height > it->second.room + 1)
            fall(ball);
        else if (ride(ball, it->second, key, above, dt))
            roll(ball, it->second, key, above, dt);
    }
    ball.moved = ball.center - old;
}

void SnowWorld::roll(Ball& ball, const Ledge& ledge, const LedgeKey& key, const BallsAbove& above, double dt)
{
    const bool shoved = !above.carries(ball.id) && !pointerPressed && std::abs(pointerVelocity.x) > shoveSpeed
        && length(pointerVelocity) < shoveSpeedCap && pointer
        && std::abs(pointer->x - ball.center.x) < ball.radius + shoveReachX
        && std::abs(pointer->y - ball.center.y) < ball.radius + shoveReachY;
    const double friction = std::exp(-rollingFriction * dt);
    if (standsFirm(ball, above)) {
        // A snowman goes where its ledge goes, by as far as the ledge went, with only its own
        // slide along it on top: a window dragged fast takes it along as a slow one does.
        const double slide = friction * (ball.velocity.x - ball.rodeSpeed);
        ball.center.x += ledge.middle - ball.rodeAt + dt * slide;
        ball.velocity.x = ledge.velocity.x + slide;
    } else {
        if (shoved)
            ball.velocity.x = pointerVelocity.x;
        else
            ball.velocity.x = ledge.velocity.x + friction * (ball.velocity.x - ledge.velocity.x);
        ball.center.x += dt * ball.velocity.x;
    }
    ball.velocity.y = ball.air ? ball.rise : ledge.velocity.y;
    ball.rodeAt = ledge.middle;
    ball.rodeSpeed = ledge.velocity.x;

    if (plough && plough->screenX == key.screenX && plough->screenY == key.screenY
        && (plough->onDock ? key.id == LedgeKey::dockId : ledge.ground)) {
        const bool spared = !ploughSnowmen && stack(ball).size() > ploughedPair;
        const double z = (ball.center.x - plough->front) * plough->way;
        if (!spared && ball.radius > z && z > -ploughReach * plough->scale) {
            ball.center.x = plough->front + ball.radius * plough->way;
            ball.velocity.x = ploughSpeed * plough->way;
        }
    }

    ball.center.y = ball.air.value_or(ledge.top - 1) + ball.radius;
    ball.angle -= dt * (ball.velocity.x - ledge.velocity.x) / ball.radius;
    coverBy(ball, ledge);
    if (ball.center.x < ledge.minX || ball.center.x > ledge.maxX)
        ball.support.reset();
}

bool SnowWorld::ride(Ball& ball, const Ledge& ledge, const LedgeKey& key, const BallsAbove& above, double dt)
{
    if (ball.riding != key) {
        ball.riding = key;
        ball.ride = ledge.velocity;
        ball.rodeAt = ledge.middle;
        ball.rodeSpeed = ledge.velocity.x;
        ball.air.reset();
        return true;
    }
    const Vec2d oldRide = ball.ride;
    ball.ride += (ledge.velocity - ball.ride) * (1 - std::exp(-dt / rideSmoothing));

    double from = ball.rise;
    if (!ball.air) {
        if ((ball.ride.y - oldRide.y) / dt >= hopDrop || standsFirm(ball, above))
            return true;
        ball.air = ledge.top - 1;
        from = std::min(hopSpeedCap, oldRide.y);
    }
    ball.rise = from - gravity * dt;
    const double oldAir = *ball.air;
    const double newAir = oldAir + ball.rise * dt;

    // A higher ledge the hop comes down on.
    const Ledges::value_type* caught = crossedLedge(ball, above, oldAir, newAir, dt, &key);
    if (!caught) {
        ball.air = newAir;
        if (newAir > ledge.top - 1)
            return true;
        if (touchDown(ball) == Landing::melted)
            return false;
        ball.air.reset();
        return true;
    }
    if (touchDown(ball) == Landing::melted)
        return false;
    const Ledge& landed = caught->second;
    ball.support = Support::on(caught->first);
    ball.riding.reset();
    ball.air.reset();
    ball.center.y = landed.top - 1 + ball.radius;
    ball.velocity.y = landed.velocity.y;
    coverBy(ball, landed);
    return false;
}

void SnowWorld::collideOnLedges(const BallsAbove& above)
{
    for (std::size_t i = 0; i < balls.size(); ++i) {
        for (std::size_t j = i + 1; j < balls.size(); ++j) {
            Ball& a = balls[i];
            Ball& b = balls[j];
            if (!a.support || !b.support || !a.support->isLedge() || !(*a.support == *b.support))
                continue;
            const double overlap = touching * (a.radius + b.radius) - std::abs(b.center.x - a.center.x);
            if (overlap > 0)
                separateOnLedge(a, b, overlap, above);
        }
    }
}

// Two balls on one ledge that overlap by `overlap` move apart: two stacks give way alike, a
// lone ball gives way to a stack, and two lone balls share the push by their weights.
void SnowWorld::separateOnLedge(Ball& a, Ball& b, double overlap, const BallsAbove& above)
{
    const double dir = b.center.x >= a.center.x ? 1 : -1;
    const double closing = (a.velocity.x - b.velocity.x) * dir;
    const bool aFixed = above.carries(a.id);
    const bool bFixed = above.carries(b.id);
    if (aFixed && bFixed) {
        for (Ball* member : stack(a))
            member->center.x -= stacksGiveWay * overlap * dir;
        for (Ball* member : stack(b))
            member->center.x += stacksGiveWay * overlap * dir;
    } else if (aFixed || bFixed) {
        Ball& mover = aFixed ? b : a;
        const Ball& fixed = aFixed ? a : b;
        const double away = aFixed ? dir : -dir;
        mover.center.x += overlap * away;
        if (closing > 0)
            mover.velocity.x = fixed.velocity.x + restitution * closing * away;
    } else {
        const double ma = a.radius * a.radius;
        const double mb = b.radius * b.radius;
        a.center.x -= overlap * dir * mb / (ma + mb);
        b.center.x += overlap * dir * ma / (ma + mb);
        if (closing > 0) {
            const double impulse = dir * (1 + restitution) * closing / (1 / ma + 1 / mb);
            a.velocity.x -= impulse / ma;
            b.velocity.x += impulse / mb;
        }
    }
}

void SnowWorld::dressStacks(const BallsAbove& above)
{
    for (Ball& ball : balls)
        ball.decor = SnowballDecor::plain();
    for (Ball& base : balls) {
        if (base.support && base.support->isBall())
            continue;
        // Walk up to the top, remembering the ball under it.
        Ball* top = &base;
        Ball* underTop = nullptr;
        std::size_t count = 1;
        while (count < std::size_t(longestWalk)) {
            const std::optional<int> upper = above.above(top->id);
            Ball* next = upper ? find(*upper) : nullptr;
            if (!next)
                break;
            underTop = top;
            top = next;
            ++count;
        }
        if (count < snowmanBalls)
            continue;
        const SnowmanLook dress = base.look.value_or(SnowmanLook());
        top->decor = SnowballDecor::head(dress);
        top->angle = 0;
        underTop->decor = SnowballDecor::body(dress);
        underTop->angle = 0;
    }
}

} // namespace nivola::desk
