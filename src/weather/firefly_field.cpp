#include "weather/firefly_field.h"

#include "weather/layer.h"
#include "weather/paint_math.h"

#include <algorithm>
#include <cmath>

namespace nivola::weather {

namespace {

// Homes lie low: the height fraction is a unit draw to this power, over this much of the
// screen, this far above the bottom.
constexpr float homeBias = 1.8F;
constexpr float homeReach = 0.85F;
constexpr float homeFloor = 20;
// A new fly starts this far from its home at most.
constexpr Vec2 startSpread{60, 40};
// The wander: it is pulled home by this fraction of the distance per second.
constexpr float homePull = 0.02F;
// The velocity eases towards the wanted one at this rate per second.
constexpr float flyEaseRate = 1.6F;
// How far past the screen's edges a fly may go.
constexpr float edgeRoom = 20;

// The pointer rests below this speed (points per second) and gathers the flies once it has
// rested this long; swept faster than that it startles them.
constexpr float restingSpeed = 15;
constexpr double restBeforeGathering = 1.2;
constexpr float startlingSpeed = 450;
// Flies this close circle a resting pointer at this angular speed (radians per second), mixing
// in this much of their wander and pulling towards their place on the ring this strongly.
constexpr float gatherReach = 420;
constexpr float orbitSpeed = 0.5F;
constexpr float orbitWander = 0.3F;
constexpr float orbitPull = 0.9F;
// Flies this close to a fast pointer are kicked away, at most this hard; one closer than the
// least distance is exactly under it and has no way to go.
constexpr float startleReach = 160;
constexpr float startleKick = 240;
constexpr float startleLeast = 0.1F;

// A blink lasts this long; it rises over this fraction of it and then decays.
constexpr float blinkLength = 2.2F;
constexpr float blinkRise = 0.3F;

// The wander's sums repeat after this many radians of phase (2.3 and 1.7 times ten are whole),
// so keeping the phases below it changes no path and keeps their float steps exact however long
// the flies fly.
constexpr float wanderCycle = 10 * twoPi;

float wrapped(float angle, float cycle)
{
    if (angle >= 0 && angle < cycle)
        return angle;
    const float rest = std::fmod(angle, cycle);
    return rest < 0 ? rest + cycle : rest;
}

float brightness(float sinceBlink)
{
    if (sinceBlink < 0 || sinceBlink >= blinkLength)
        return FireflyField::faintGlow;
    const float u = sinceBlink / blinkLength;
    const float e
        = u < blinkRise ? std::pow(u / blinkRise, 1.5F) : std::pow(1 - (u - blinkRise) / (1 - blinkRise), 1.6F);
    return FireflyField::faintGlow + (1 - FireflyField::faintGlow) * e;
}

} // namespace

FireflyField::FireflyField(bool reduceMotion, float width, float height, Random random)
    : m_width(width)
    , m_height(height)
    , m_slow(reduceMotion ? 0.5F : 1.0F)
    , m_random(random)
{
}

int FireflyField::targetFlies() const
{
    const double wanted = std::floor(double(m_share) * fliesPerArea * double(m_width) * double(m_height) / 1e6);
    // Also the fallback for a share that is no number.
    return wanted >= fewestFlies ? int(wanted) : fewestFlies;
}

void FireflyField::fitFlies()
{
    const auto target = std::size_t(targetFlies());
    if (m_flies.size() > target)
        m_flies.resize(target);
    m_flies.reserve(target);
    while (m_flies.size() < target)
        m_flies.push_back(makeFly());
}

Firefly FireflyField::makeFly()
{
    Firefly fly;
    fly.home = {m_random.uniform(0, m_width), std::pow(m_random.unit(), homeBias) * m_height * homeReach + homeFloor};
    fly.position = fly.home
        + Vec2{m_random.uniform(-startSpread.x, startSpread.x), m_random.uniform(-startSpread.y, startSpread.y)};
    fly.phase = {m_random.uniform(0, twoPi), m_random.uniform(0, twoPi)};
    fly.rate = Vec2{m_random.uniform(0.25F, 0.7F), m_random.uniform(0.2F, 0.6F)} * m_slow;
    fly.speed = m_random.uniform(12, 26) * m_slow;
    fly.blinkAt = m_clock + double(m_random.uniform(0, 5));
    fly.period = double(m_random.uniform(2.5F, 5.0F));
    fly.lit = 0;
    fly.hue = m_random.unit();
    fly.size = m_random.uniform(1.0F, 1.6F);
    fly.orbit = m_random.uniform(0, twoPi);
    fly.orbitRadius = m_random.uniform(28, 80);
    return fly;
}

void FireflyField::update(std::optional<Vec2> pointer, float dt)
{
    if (!(dt > 0))
        return;
    m_clock += double(dt);
    const PointerState state = followPointer(pointer, dt);
    for (Firefly& fly : m_flies) {
        moveFly(fly, state, dt);
        blink(fly);
    }
}

FireflyField::PointerState FireflyField::followPointer(std::optional<Vec2> pointer, float dt)
{
    if (!pointer) {
        m_stillSince = m_clock;
        m_cursor.reset();
        return {};
    }
    const float speed = m_cursor ? length(*pointer - *m_cursor) / dt : 0;
    if (speed > restingSpeed)
        m_stillSince = m_clock;
    m_cursor = pointer;
    return {pointer, m_clock - m_stillSince > restBeforeGathering, speed > startlingSpeed};
}

void FireflyField::moveFly(Firefly& fly, const PointerState& pointer, float dt) const
{
    fly.phase.x = wrapped(fly.phase.x + fly.rate.x * dt, wanderCycle);
    fly.phase.y = wrapped(fly.phase.y + fly.rate.y * dt, wanderCycle);
    const Vec2 wander{std::sin(fly.phase.x) + 0.5F * std::sin(2.3F * fly.phase.x + 1.1F),
        std::cos(fly.phase.y) + 0.5F * std::sin(1.7F * fly.phase.y + 2.0F)};
    Vec2 wanted = fly.speed * wander + (fly.home - fly.position) * homePull;

    if (pointer.at) {
        const Vec2 d = fly.position - *pointer.at;
        const float distance = length(d);
        if (distance < gatherReach && pointer.resting) {
            const float turn = orbitSpeed * dt * m_slow;
            fly.orbit = wrapped(fly.orbit + (fly.hue > 0.5F ? turn : -turn), twoPi);
            const Vec2 place = *pointer.at + fly.orbitRadius * Vec2{std::cos(fly.orbit), std::sin(fly.orbit)};
            wanted = orbitWander * wanted + orbitPull * (place - fly.position);
        } else if (distance > startleLeast && distance < startleReach && pointer.fast) {
            fly.velocity += (d / distance) * ((1 - distance / startleReach) * startleKick * m_slow);
        }
    }

    fly.velocity += (wanted - fly.velocity) * std::min(1.0F, flyEaseRate * dt);
    fly.position += fly.velocity * dt;
    fly.position.x = std::clamp(fly.position.x, -edgeRoom, m_width + edgeRoom);
    fly.position.y = std::clamp(fly.position.y, -edgeRoom, m_height + edgeRoom);
}

void FireflyField::blink(Firefly& fly)
{
    fly.lit = brightness(float(m_clock - fly.blinkAt));
    if (m_clock >= fly.blinkAt + fly.period)
        fly.blinkAt += fly.period * double(m_random.uniform(0.8F, 1.25F));
}

} // namespace nivola::weather
