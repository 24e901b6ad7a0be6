/*
 * Translates between the visitors' view of snowmen and the desk's snow world. Queries read the
 * world afresh on each call and return copies, linking balls into stacks by walking upwards from a
 * bottom ball; the other calls are handed straight to `Snowballs`. Nothing is cached here, so an
 * answer holds only until the world changes.
 */
#include "visitors/snowballs_snowmen.h"

#include "desk/snowballs.h"
#include "visitors/layer.h"

namespace nivola::visitors {

std::vector<DeskSnowmen::Stack> SnowballsSnowmen::stacks() const
{
    const SnowWorld& world = m_snowballs.world();
    const BallsAbove above = world.ballsAbove();
    std::vector<Stack> stacks;
    for (const desk::Ball& bottom : world.balls) {
        // A ball resting on another belongs to that one's stack and is reached from below. Any
        // ball left here is a bottom, so a lone ball makes a stack of one.
        if (bottom.gone || (bottom.support && bottom.support->isBall()))
            continue;
        Stack stack;
        stack.hidden = bottom.hidden;
        stack.carried = bottom.carried;
        // A ball with no support, such as one in the air, counts as not on the floor, and so does
        // one on a window.
        stack.onFloor = bottom.support && !bottom.support->key.isWindow();
        stack.balls.push_back({bottom.id, bottom.center, bottom.radius});
        // Up the stack as the world walks it, never further.
        for (std::optional<int> upper = above.above(bottom.id);
             upper && stack.balls.size() < std::size_t(SnowWorld::longestWalk); upper = above.above(*upper)) {
            const desk::Ball* ball = world.find(*upper);
            if (!ball)
                break;
            stack.balls.push_back({ball->id, ball->center, ball->radius});
        }
        stacks.push_back(std::move(stack));
    }
    return stacks;
}

std::optional<int> SnowballsSnowmen::dragged() const
{
    const std::optional<SnowWorld::Drag>& drag = m_snowballs.world().dragged;
    return drag ? std::optional(drag->id) : std::nullopt;
}

int SnowballsSnowmen::ballCount() const
{
    return int(m_snowballs.world().balls.size());
}

void SnowballsSnowmen::melt(int ballId)
{
    m_snowballs.meltStack(ballId);
}

// Copies what a snowman needs to be rebuilt elsewhere, and leaves the world as it is. The walk
// starts at `bottomId` and looks only upwards, so the caller must pass the lowest ball.
std::optional<SentSnowman> SnowballsSnowmen::travelling(int bottomId) const
{
    const SnowWorld& world = m_snowballs.world();
    const desk::Ball* bottom = world.find(bottomId);
    if (!bottom || bottom->gone)
        return std::nullopt;
    std::vector<const desk::Ball*> stack{bottom};
    const BallsAbove above = world.ballsAbove();
    for (std::optional<int> upper = above.above(bottomId); upper && stack.size() < std::size_t(SnowWorld::longestWalk);
         upper = above.above(*upper)) {
        const desk::Ball* ball = world.find(*upper);
        if (!ball)
            break;
        stack.push_back(ball);
    }
    // A single ball is no snowman and doesn't travel.
    if (stack.size() < 2)
        return std::nullopt;
    SentSnowman sent;
    std::vector<std::uint64_t> seeds;
    std::vector<double> angles;
    // Radii, seeds and angles are filled in step, bottom ball first, so one index means the same
    // ball in all three. The look comes from the bottom ball alone.
    for (const desk::Ball* ball : stack) {
        sent.radii.push_back(ball->radius);
        seeds.push_back(ball->seed);
        angles.push_back(ball->angle);
    }
    sent.seeds = std::move(seeds);
    sent.angles = std::move(angles);
    sent.look = stack.front()->look;
    return sent;
}

bool SnowballsSnowmen::hasRoom(std::size_t balls) const
{
    return m_snowballs.roomFor(balls);
}

bool SnowballsSnowmen::arrive(const SentSnowman& snowman, double x, const QRectF& screen)
{
    return m_snowballs.snowmanArrived(snowman, x, screen);
}

void SnowballsSnowmen::setPicker(std::function<bool(int bottomId)> picker)
{
    m_snowballs.picker = std::move(picker);
}

std::vector<DeskSnowmen::Ball> SnowballsSnowmen::riders() const
{
    std::vector<Ball> riders;
    for (const int id : m_snowballs.riders()) {
        // An id may outlive its ball, so riders that are missing or gone are left out, and the
        // list can be shorter than the world's.
        if (const desk::Ball* ball = m_snowballs.world().find(id); ball && !ball->gone)
            riders.push_back({ball->id, ball->center, ball->radius});
    }
    return riders;
}

void SnowballsSnowmen::board(int bottomId, std::optional<Vec2d> carryPoint)
{
    m_snowballs.boardStack(bottomId, carryPoint);
}

void SnowballsSnowmen::load(const SentSnowman& snowman, Vec2d carryPoint)
{
    m_snowballs.loadRiders(snowman, carryPoint);
}

void SnowballsSnowmen::ride(Vec2d carryPoint)
{
    m_snowballs.rideTrain(carryPoint);
}

void SnowballsSnowmen::dropRiders()
{
    m_snowballs.dropRiders();
}

void SnowballsSnowmen::raise(int bottomId)
{
    m_snowballs.raiseSnowman(bottomId);
}

} // namespace nivola::visitors
