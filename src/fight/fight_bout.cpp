/*
 * Sets up a bout's two fighters with their first moves and works out where a thrown ball is from
 * its age.
 */
#include "fight/fight_bout.h"

#include "core/random_source.h"
#include "fight/layer.h"

#include <algorithm>
#include <utility>

namespace nivola::fight {

Fighter::Fighter(double startX, double way, RandomSource& random)
    : x(startX)
    , size(random.uniform(0.9, 1.08))
    , pace(random.uniform(0.9, 1.12))
    , lastWay(way)
{
}

// Members are initialised in the order they are declared: `scale` must come before `story`, which
// takes over fightStory, and `men` after it, as they read its spawns.
Bout::Bout(const QRectF& fightScreen, bool askedFor, Story fightStory, RandomSource& random)
    : screen(fightScreen)
    , floor(fightScreen.y())
    , scale(fightStory.scale)
    , sent(askedFor)
    , story(std::move(fightStory))
    , men{Fighter(story.spawn[0], 1, random), Fighter(story.spawn[1], -1, random)}
{
    // The story needs at least one act, since front() of an empty list is undefined.
    for (std::size_t i = 0; i < men.size(); ++i)
        men[i].moves = story.acts.front()[i];
}

QPointF Flight::position() const
{
    // Past its flight time the ball stays at `to`.
    const double p = std::clamp(age / time, 0.0, 1.0);
    const double x = from.x() + p * (to.x() - from.x());
    const QPointF& thr = through;
    // Two of the points one above the other make no parabola: the ball then goes straight.
    if (from.x() == thr.x() || from.x() == to.x() || thr.x() == to.x())
        return from + p * (to - from);
    // Each term equals its own point's height there and zero at the other two. Through (0, 0),
    // (50, 40) and (100, 0), x = 25 gives 40 · 25 · (−75) / (50 · (−50)) = 30.
    const double y = from.y() * (x - thr.x()) * (x - to.x()) / ((from.x() - thr.x()) * (from.x() - to.x()))
        + thr.y() * (x - from.x()) * (x - to.x()) / ((thr.x() - from.x()) * (thr.x() - to.x()))
        + to.y() * (x - from.x()) * (x - thr.x()) / ((to.x() - from.x()) * (to.x() - thr.x()));
    return {x, y};
}

} // namespace nivola::fight
