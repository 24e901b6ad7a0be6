/*
 * Walks, builds, melts and packs up the stacks that balls form through their support links, where
 * each ball names the one below it by id. The upward direction is not stored on the balls, so it
 * is rebuilt from those links as a BallsAbove index whenever a walk needs it. Saved stacks enter
 * from the bottom up, and snowmen to send are read out in the same order. Walks along the links
 * stop after longestWalk, so a loop in them cannot hang the program.
 */
#include "desk/desk_log.h"
#include "desk/layer.h"
#include "desk/snow_world.h"

#include <cmath>
#include <numbers>

namespace nivola::desk {

namespace {

// A ball made from gathered snow takes its seed from its id.
constexpr std::uint64_t seedFactor = 2654435761U;
constexpr std::uint64_t seedOffset = 97;
// A melted ball throws snow of this share of its disc back into the weather.
constexpr double puffShare = 1 / 1.5;

} // namespace

std::vector<Ball*> SnowWorld::stack(const Ball& ball)
{
    // Looked up by id to get a pointer that can be changed; an id no longer in the list gives an
    // empty stack.
    Ball* bottom = find(ball.id);
    if (!bottom)
        return {};
    for (int step = 0; step < longestWalk && bottom->support && bottom->support->isBall(); ++step) {
        Ball* below = find(bottom->support->below);
        if (!below)
            break;
        bottom = below;
    }
    const BallsAbove above = ballsAbove();
    std::vector<Ball*> stacked{bottom};
    while (stacked.size() < std::size_t(longestWalk)) {
        const std::optional<int> upper = above.above(stacked.back()->id);
        Ball* next = upper ? find(*upper) : nullptr;
        if (!next)
            break;
        stacked.push_back(next);
    }
    return stacked;
}

BallsAbove SnowWorld::ballsAbove() const
{
    BallsAbove above;
    for (const Ball& ball : balls) {
        if (ball.support && ball.support->isBall())
            above.add(ball.support->below, ball.id);
    }
    above.seal();
    return above;
}

void SnowWorld::raise(const Ball& ball, const BallsAbove& above)
{
    // Goes upward from the given ball, so the top one is raised last; balls below it are left
    // alone.
    m_effects.raise(ball.id);
    int current = ball.id;
    for (int step = 0; step < longestWalk; ++step) {
        const std::optional<int> upper = above.above(current);
        if (!upper || !find(*upper))
            break;
        m_effects.raise(*upper);
        current = *upper;
    }
}

Ball& SnowWorld::addBall(std::optional<std::uint64_t> seed, Vec2d center, double radius)
{
    Ball ball;
    ball.id = nextID;
    // Widened to 64 bits before multiplying: id 1 gives 2654435761 + 97 = 2654435858.
    ball.seed = seed.value_or(std::uint64_t(nextID) * seedFactor + seedOffset);
    ball.center = center;
    ball.radius = radius;
    ++nextID;
    return balls.emplace_back(std::move(ball));
}

Ball& SnowWorld::makeBall(std::optional<std::uint64_t> seed, Vec2d center, double radius)
{
    Ball& ball = addBall(seed, center, radius);
    m_effects.ballMade(ball);
    return ball;
}

void SnowWorld::placeStack(const SavedStack& saved, const LedgeKey& key, const Ledge& ledge)
{
    // Checked before the first ball is added, so a refused stack leaves nothing half built.
    if (const std::optional<QString> unsound = radiiUnsoundness(saved.radii)) {
        qCWarning(lcDesk) << "A snowman is not put up:" << *unsound;
        return;
    }
    // For a window, across counts from the ledge's middle: -20 with the middle at 500 gives 480,
    // which a minX of 490 then pulls to 490.
    double x = saved.across;
    if (std::holds_alternative<SavedStack::Place::Window>(saved.place.value))
        x += ledge.middle;
    x = std::min(ledge.maxX, std::max(ledge.minX, x));

    // A list that is absent or too short yields nothing, so the seed then comes from the id and
    // the angle is 0.
    const auto nth = [](const auto& list, std::size_t i) {
        return list && i < list->size() ? std::optional((*list)[i]) : std::nullopt;
    };
    int belowId = 0;
    for (std::size_t i = 0; i < saved.radii.size(); ++i) {
        const double radius = saved.radii[i];
        const Ball* below = i == 0 ? nullptr : find(belowId);
        // The base gets the same height roll() gives a resting ball: top 100 and radius 20 put the
        // centre at 119.
        const Vec2d center{x, below ? restHeight(*below, radius) : ledge.top - 1 + radius};
        Ball& ball = addBall(nth(saved.seeds, i), center, radius);
        ball.angle = nth(saved.angles, i).value_or(0);
        if (i > 0) {
            ball.support = Support::onBall(belowId);
        } else {
            // Only the base carries the look; dressStacks and sendableSnowman read it there.
            ball.look = saved.look;
            ball.support = Support::on(key);
        }
        belowId = ball.id;
        m_effects.ballMade(ball);
    }
}

void SnowWorld::meltBall(Ball& ball)
{
    if (ball.gone)
        return;
    // The ball is only marked and keeps its place and support, so meltStack's pointers hold; a
    // second call returns early and throws no second puff.
    ball.gone = true;
    if (dragged && dragged->id == ball.id) {
        dragged.reset();
        m_effects.dragLetGo();
    }
    if (ball.hidden)
        return;
    const auto screen
        = std::find_if(screens.begin(), screens.end(), [&](const QRectF& frame) { return holds(frame, ball.center); });
    if (screen == screens.end())
        return;
    // The burst is placed relative to its screen's corner; a radius of 15 gives an area of about
    // 471.
    const SnowBurst burst{
        Vec2{float(ball.center.x - screen->x()), float(ball.center.y - screen->y())},
        float(std::numbers::pi * ball.radius * ball.radius * puffShare),
        Vec2{float(ball.velocity.x), float(ball.velocity.y)},
    };
    m_effects.puff(*screen, burst);
}

void SnowWorld::meltStack(const Ball& ball)
{
    for (Ball* member : stack(ball))
        meltBall(*member);
}

std::optional<OutboxSnowman> SnowWorld::sendableSnowman(const Ball& ball)
{
    // Only the base passes, so sendableSnowmen lists a stack once, however many balls it has.
    if (!ball.support || ball.support->isBall() || ball.gone)
        return std::nullopt;
    const std::vector<Ball*> members = stack(ball);
    if (members.size() < 2)
        return std::nullopt;
    OutboxSnowman snowman{members.front()->id, {}, members.front()->center.x};
    SentSnowman& sent = snowman.sent;
    sent.seeds.emplace();
    sent.angles.emplace();
    // Runs from bottom to top, so one index means the same ball in all three lists.
    for (const Ball* member : members) {
        sent.radii.push_back(member->radius);
        sent.seeds->push_back(member->seed);
        sent.angles->push_back(member->angle);
    }
    sent.look = members.front()->look;
    return snowman;
}

std::vector<OutboxSnowman> SnowWorld::sendableSnowmen()
{
    std::vector<OutboxSnowman> snowmen;
    for (const Ball& ball : balls) {
        if (std::optional<OutboxSnowman> snowman = sendableSnowman(ball))
            snowmen.push_back(std::move(*snowman));
    }
    return snowmen;
}

} // namespace nivola::desk
