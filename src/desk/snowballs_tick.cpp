#include "core/app_settings.h"
#include "desk/layer.h"
#include "desk/snowball_panel.h"
#include "desk/snowballs.h"
#include "platform/clock.h"

#include <algorithm>

namespace nivola::desk {

namespace {

// Gathered snow joins the heap before it when it falls this soon after it and this near it.
constexpr double mergeTime = 0.5;
constexpr double mergeDistance = 60;
// A heap of this much snow (square points) becomes a ball, or feeds one near it.
constexpr double ballMaterial = 90;
// The pointer's velocity keeps this share of its last value at each sample.
constexpr double pointerSmoothing = 0.5;

} // namespace

void Snowballs::tick(const DeskFrame& frame)
{
    const double now = frame.now;
    const double dt = std::min(SnowWorld::largestFrameTime, now - m_tickedAt);
    m_tickedAt = now;
    if (dt <= 0)
        return;

    SnowballFeed::Updates updates = m_feed.takeUpdates();
    if (updates.screens)
        readScreens(*updates.screens, now);
    restoreWaiting(now);
    trackPointer(frame, dt);
    startPressedDrag();
    const bool held = focusHeld();
    stepInhabitants(frame, dt, held, updates.screens.has_value());
    if (!held)
        gatherSnow(updates.gathered, now);
    if (held)
        stashBalls();
    else if (now >= m_unstashAt)
        m_stashed.clear();
    if (!m_world.balls.empty())
        stepBalls(dt);
    checkDressCard();
    exchange();
    rememberStacks(now);
}

// Every inhabitant sees where all of them stood before the frame, to keep clear of one another.
void Snowballs::stepInhabitants(const DeskFrame& frame, double dt, bool held, bool screensRead)
{
    if (m_inhabitants.empty())
        return;
    std::vector<Obstacle> obstacles;
    for (const DeskInhabitant* inhabitant : m_inhabitants) {
        const std::vector<Obstacle> own = inhabitant->obstacles();
        obstacles.insert(obstacles.end(), own.begin(), own.end());
    }
    const DeskScene scene{
        .now = frame.now,
        .dt = dt,
        .focusHeld = held,
        .pointer = frame.pointer(m_space),
        .screens = m_screens,
        .ledges = m_world.ledges,
        .screensRead = screensRead,
        .obstacles = obstacles,
        .plough = m_world.plough,
    };
    std::optional<PloughRun> plough;
    for (DeskInhabitant* inhabitant : m_inhabitants) {
        inhabitant->step(scene);
        if (!plough)
            plough = inhabitant->ploughRun();
    }
    m_world.plough = plough;
}

void Snowballs::trackPointer(const DeskFrame& frame, double dt)
{
    const std::optional<GlobalPointer> reading = frame.pointer(m_space);
    if (!reading)
        return;
    const Vec2d p{reading->position.x(), reading->position.y()};
    // A pointer that did not move since the last frame rests: its speed is nought at once, rather
    // than halving frame by frame through the speeds that shove a ball.
    if (m_world.pointer && p == *m_world.pointer)
        m_world.pointerVelocity = {};
    else if (m_world.pointer)
        m_world.pointerVelocity
            = pointerSmoothing * (p - *m_world.pointer) / dt + pointerSmoothing * m_world.pointerVelocity;
    m_world.pointer = p;
    m_world.pointerPressed = reading->leftButtonDown;
}

void Snowballs::gatherSnow(const std::vector<SnowballFeed::Gathered>& gathered, double now)
{
    for (const SnowballFeed::Gathered& record : gathered) {
        if (record.ball) {
            if (Ball* caught = m_world.find(*record.ball)) {
                m_world.grow(*caught, record.area);
                continue;
            }
        }
        const Vec2d point{record.point.x(), record.point.y()};
        double area = record.area;
        if (m_seed && now - m_seed->at < mergeTime && length(m_seed->point - point) < mergeDistance)
            area += m_seed->area;
        m_seed = Seed{area, point, now};
        if (area < ballMaterial || m_world.balls.size() >= SnowWorld::mostBalls || m_world.dragged)
            continue;
        m_seed.reset();
        const auto near = std::find_if(m_world.balls.begin(), m_world.balls.end(),
            [&](const Ball& ball) { return length(ball.center - point) < ball.radius + catchMargin; });
        if (near != m_world.balls.end())
            m_world.grow(*near, area);
        else
            m_world.startBall(point, area);
    }
}

void Snowballs::stashBalls()
{
    for (const Ball& ball : m_world.balls) {
        if (ball.gone || m_stashed.contains(ball.id))
            continue;
        if (m_world.dragged && m_world.dragged->id == ball.id)
            m_world.dragged.reset();
        if (m_stashed.empty())
            closeDressCard();
        m_stashed.insert(ball.id);
        if (SnowballPanel* stashed = panel(ball.id))
            stashed->fadeTo(0, fadeTime);
    }
}

void Snowballs::stepBalls(double dt)
{
    m_world.step(dt, m_stashed);
    std::erase_if(m_world.balls, [this](const Ball& ball) {
        if (ball.gone)
            m_panels.erase(ball.id);
        return ball.gone;
    });
    // The lowest first, so that a ball's panel stands behind those of the balls on it.
    std::vector<std::pair<int, const Ball*>> order;
    order.reserve(m_world.balls.size());
    for (const Ball& ball : m_world.balls)
        order.emplace_back(m_world.stackDepth(ball), &ball);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, ball] : order) {
        if (!m_stashed.contains(ball->id))
            layOutPanel(*ball);
    }
    // Each board's window repaints what all its balls changed at once.
    m_boards.commit();
}

void Snowballs::checkDressCard()
{
    if (!m_dressedID)
        return;
    Ball* base = m_world.find(*m_dressedID);
    const bool stands = base && !base->gone && !(base->support && base->support->isBall()) && !base->carried
        && m_world.stack(*base).size() >= SnowWorld::snowmanBalls;
    if (!stands)
        closeDressCard();
}

void Snowballs::exchange()
{
    const BallsAbove above = m_world.ballsAbove();
    std::vector<SnowballFeed::Target> targets;
    for (const Ball& ball : m_world.balls) {
        // A rider is the train's load: it gathers no snow on the way.
        const bool free = !ball.carried && !(ball.support && ball.support->isBall()) && !above.carries(ball.id)
            && !(m_world.dragged && m_world.dragged->id == ball.id) && !m_stashed.contains(ball.id);
        if (free)
            targets.push_back({ball.id, QPointF(ball.center.x, ball.center.y), ball.radius + catchMargin});
    }
    const bool open = m_services.settings.snowballs() && !m_world.dragged && m_world.balls.size() < SnowWorld::mostBalls
        && !focusHeld();
    std::vector<SnowballFeed::FeedLedge> ledges;
    for (const auto& [key, ledge] : m_world.ledges) {
        if (ledge.shown)
            ledges.push_back({ledge.minX, ledge.maxX, ledge.top, ledge.blockers});
    }
    m_feed.setCatchers(targets, open, ledges);
}

} // namespace nivola::desk
