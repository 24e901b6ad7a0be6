#include "weather/snow_field.h"

#include "weather/layer.h"

namespace nivola::weather {

namespace {

// The pointer sweeps through the snow when faster than this, points per second.
constexpr float sweepSpeed = 20;

} // namespace

SnowField::SnowField(bool reduceMotion, float width, float height, Random random)
    : m_width(width)
    , m_height(height)
    , m_random(random)
    , m_clock(m_random.uniform(0, 1000))
    , m_lying(m_random, m_clock, width)
    , m_loose(m_random, m_clock, width, *m_lying.ground())
    , m_carver(m_random, m_lying, m_loose)
    , m_falling(m_random, m_clock, m_lying, reduceMotion, width, height)
{
}

void SnowField::update(std::optional<Vec2> cursor, float dt)
{
    // A frame time that does not move forward never runs the simulation backwards.
    dt = dt > 0 ? dt : 0;
    m_clock.step(dt);
    m_lying.fadeDockSnow(cursor, dt);
    sweepCursor(cursor, dt);
    if (m_plough) {
        const std::optional<SnowBlade> blade
            = m_plough(m_lying.deeper() ? m_groundDepth / LyingSnow::deeperFactor : m_groundDepth);
        if (blade && m_lying.groundShown())
            m_carver.cutWithBlade(*blade);
        else
            m_carver.liftBlade();
    }
    if (m_bursts) {
        for (const SnowBurst& burst : m_bursts())
            m_loose.throwBurst(burst);
    }
    m_lying.step(dt, m_loose);
    m_falling.update();
    m_loose.stepGrains(dt, m_lying.ledgeList(), m_lying.groundShown());
    m_loose.stepPuffs(dt);
    // The snowplough hears of the ground's depth as the last settling left it.
    if (m_lying.settle(m_loose) && m_plough)
        m_groundDepth = m_lying.meanGroundDepth();
}

// A pointer moving fast enough carves the lying snow and then pushes the flakes near it.
void SnowField::sweepCursor(std::optional<Vec2> cursor, float dt)
{
    if (cursor && m_cursor && dt > 0) {
        const Vec2 velocity = (*cursor - *m_cursor) / dt;
        if (length(velocity) > sweepSpeed) {
            m_carver.carve(*cursor, velocity);
            m_falling.pushFlakes(*cursor, velocity, dt);
        }
    }
    m_cursor = cursor;
}

} // namespace nivola::weather
