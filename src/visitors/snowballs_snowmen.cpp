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
        if (bottom.gone || (bottom.support && bottom.support->isBall()))
            continue;
        Stack stack;
        stack.hidden = bottom.hidden;
        stack.carried = bottom.carried;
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

} // namespace nivola::visitors
