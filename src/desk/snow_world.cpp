/*
 * Holds the lookups and small rules that the flight code and other steps of the world share. Balls
 * name their support by id, so walks down a stack resolve each link through find.
 */
#include "desk/snow_world.h"

#include "desk/layer.h"

#include <algorithm>
#include <cmath>

namespace nivola::desk {

SnowWorld::SnowWorld(Effects& effects)
    : m_effects(effects)
{
}

Ball* SnowWorld::find(int id)
{
    // The pointer leads into the vector, so adding or removing balls can invalidate it.
    const auto it = std::find_if(balls.begin(), balls.end(), [id](const Ball& ball) { return ball.id == id; });
    return it == balls.end() ? nullptr : &*it;
}

const Ball* SnowWorld::find(int id) const
{
    return const_cast<SnowWorld*>(this)->find(id); // NOLINT(cppcoreguidelines-pro-type-const-cast): one lookup for both
}

double SnowWorld::restHeight(const Ball& below, double radius)
{
    // With radii 20 below and 10 above, the centre lies 30 * 0.82 = 24.6 above the lower one.
    return (below.radius + radius) * stackSpacing + below.center.y;
}

bool SnowWorld::restsOn(const Ball& upper, int lowerId) const
{
    const Ball* current = &upper;
    // The step limit also ends a walk whose supports form a loop.
    for (int link = 0; link < longestWalk && current->support && current->support->isBall(); ++link) {
        if (current->support->below == lowerId)
            return true;
        current = find(current->support->below);
        if (!current)
            return false;
    }
    return false;
}

void SnowWorld::fall(Ball& ball)
{
    ball.support.reset();
    ball.velocity.y = std::min(ball.velocity.y, 0.0);
}

void SnowWorld::coverBy(Ball& ball, const Ledge& ledge)
{
    ball.covers = ledge.covers;
    const QRectF square(ball.center.x - ball.radius, ball.center.y - ball.radius, 2 * ball.radius, 2 * ball.radius);
    // One cover must contain the whole square; two that each hide half leave the ball shown.
    ball.hidden = !ledge.shown || std::any_of(ledge.covers.begin(), ledge.covers.end(), [&](const QRectF& cover) {
        return cover.contains(square);
    });
}

bool SnowWorld::keptOff(const Ball& ball, const Ledge& ledge, const BallsAbove& above) const
{
    return thingsBehindWindows && ledge.onWindow && above.carries(ball.id);
}

// The sign drops out; the limit is sqrt(2 * 2500 * 400), about 1414 points per second.
bool SnowWorld::meltsLanding(double verticalSpeed)
{
    // The height of the free fall that ends at this speed.
    return verticalSpeed * verticalSpeed / (2 * gravity) >= meltingFall;
}

} // namespace nivola::desk
