/*
 * Carries a snowman along with a moving carry point. Balls already in the world or new ones made
 * from a sent snowman become riders, listed by id with their offsets from the bottom ball at the
 * same index. Each ride step places them afresh from the carry point, the lift, the offsets and a
 * leftover shift, and dropping them marks them gone and empties the ride state.
 */
#include "desk/desk_log.h"
#include "desk/layer.h"
#include "desk/snowballs.h"

namespace nivola::desk {

void Snowballs::raiseSnowman(int baseId)
{
    if (const Ball* base = m_world.find(baseId); base && !base->gone)
        raiseStack(*base);
}

void Snowballs::boardStack(int baseId, std::optional<Vec2d> carryPoint)
{
    Ball* base = m_world.find(baseId);
    if (!base || base->gone)
        return;
    // The stack is read before any ball is changed, and the base then gives up its own support.
    const std::vector<Ball*> stack = m_world.stack(*base);
    base->support.reset();
    m_riders.clear();
    m_rideOffsets.clear();
    for (Ball* ball : stack) {
        if (m_world.dragged && m_world.dragged->id == ball->id) {
            // The elf takes it out of the user's hand.
            grabbing(ball->id, false);
            m_world.dragged.reset();
        }
        // Besides marking the load, this makes checkDressCard close a dress card open for this
        // snowman.
        ball->carried = true;
        ball->velocity = {};
        ball->thrown = false;
        raise(ball->id);
        m_riders.push_back(ball->id);
        m_rideOffsets.push_back(ball->center - base->center);
    }
    m_rideLift = base->radius;
    // The shift is the gap between where the base stands and where the ride would put it. Base at
    // (100, 50) with radius 20 and a carry point at (90, 10): the ride wants (90, 30), so the
    // shift is (10, 20). Without a carry point there is no glide.
    m_rideShift = carryPoint ? base->center - Vec2d{carryPoint->x, carryPoint->y + base->radius} : Vec2d{};
}

void Snowballs::loadRiders(const SentSnowman& snowman, Vec2d carryPoint)
{
    // Checked before the ride state is cleared, so a refused snowman leaves the earlier riders as
    // they were.
    if (const std::optional<QString> unsound = radiiUnsoundness(snowman.radii)) {
        qCWarning(lcDesk) << "A snowman does not board the train:" << *unsound;
        return;
    }
    // Seeds and angles may be absent or shorter than the radii; a missing entry comes back as
    // nullopt.
    const auto nth = [](const auto& list, std::size_t i) {
        return list && i < list->size() ? std::optional((*list)[i]) : std::nullopt;
    };
    m_riders.clear();
    m_rideOffsets.clear();
    m_rideShift = {};
    m_rideLift = snowman.radii.front();
    Vec2d base;
    std::optional<int> belowId;
    for (std::size_t i = 0; i < snowman.radii.size(); ++i) {
        const double radius = snowman.radii[i];
        // Found anew by id on each pass, so no pointer has to outlive a makeBall call.
        const Ball* below = belowId ? m_world.find(*belowId) : nullptr;
        const Vec2d center = below ? Vec2d{carryPoint.x, SnowWorld::restHeight(*below, radius)}
                                   : Vec2d{carryPoint.x, carryPoint.y + radius};
        // Made before its fields are set: its panel shows it from the next layout on.
        Ball& ball = m_world.makeBall(nth(snowman.seeds, i), center, radius);
        ball.angle = nth(snowman.angles, i).value_or(0);
        ball.carried = true;
        if (belowId)
            ball.support = Support::onBall(*belowId);
        else
            ball.look = snowman.look;
        if (!belowId)
            base = center;
        belowId = ball.id;
        m_riders.push_back(ball.id);
        m_rideOffsets.push_back(center - base);
    }
}

void Snowballs::rideTrain(Vec2d carryPoint)
{
    m_rideShift = glideKept * m_rideShift;
    // Scaling alone would leave a tiny remainder, so a short shift is set to zero.
    if (length(m_rideShift) < glideSnap)
        m_rideShift = {};
    const Vec2d bottom{carryPoint.x, carryPoint.y + m_rideLift};
    for (std::size_t i = 0; i < m_riders.size(); ++i) {
        Ball* ball = m_world.find(m_riders[i]);
        if (!ball || ball->gone)
            continue;
        ball->center = bottom + m_rideOffsets[i] + m_rideShift;
        ball->velocity = {};
        ball->hidden = false;
        ball->covers.clear();
    }
}

void Snowballs::dropRiders()
{
    for (const int id : m_riders) {
        Ball* ball = m_world.find(id);
        if (!ball || ball->gone)
            continue;
        // A drag still holding this ball is ended before the ball is given up.
        if (m_world.dragged && m_world.dragged->id == id) {
            grabbing(id, false);
            m_world.dragged.reset();
        }
        ball->hidden = true;
        // Only marked here; stepBalls later erases gone balls together with their panels.
        ball->gone = true;
    }
    m_riders.clear();
    m_rideOffsets.clear();
    m_rideShift = {};
    m_rideLift = 0;
}

} // namespace nivola::desk
