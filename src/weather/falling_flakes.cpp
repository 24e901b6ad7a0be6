#include "weather/falling_flakes.h"

#include "weather/layer.h"
#include "weather/lying_snow.h"
#include "weather/paint_math.h"
#include "weather/snow_clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nivola::weather {

namespace {

constexpr float noLanding = std::numeric_limits<float>::max();

// Flakes per million square points at share 1.
constexpr double flakesPerMillion = 380;
// The heaviest share the program sets (heavy snow); the flake lists are reserved for it.
constexpr float heaviestShare = 3.125F;
// Flakes wrap around a band reaching this far past each side of the panel.
constexpr float wrapMargin = 30;

// New flakes start above the top edge: at construction within 0.8 of the height, when topping
// up within 0.3, in place of a landed flake within 40 points.
constexpr float firstFill = 0.8F;
constexpr float topUpFill = 0.3F;
constexpr float replacementBand = 40;
constexpr int mostNewPerCheck = 20;

// The landing check: how often, and how far it looks ahead so no landing falls between checks.
constexpr double checkInterval = 0.05;
constexpr float lookAhead = 0.1F;
// Flake times are kept relative to an epoch that moves on by this much, so they stay small.
constexpr double epochSpan = 600;
// A flake this many sizes below the bottom edge is gone.
constexpr float belowSizes = 2;
// Landed snow per flake: size squared times this, less where the column is already full.
constexpr float landedAreaFactor = 1.1F;
// With keep clear on, flakes settle only on the ground, and only where it is lower than this.
constexpr float clearGroundSnow = 3;

// The pointer pushes flakes within this radius, by this share of its motion at its centre.
constexpr float pushRadius = 80;
constexpr float pushShare = 0.8F;

// A flake's look: base + perDepth x depth + random x a uniform draw.
struct Trait {
    float base;
    float perDepth;
    float random;
};
// Big, near, out-of-focus flakes: this share of them, at depth 1; they never settle.
constexpr float bigShare = 0.02F;
constexpr Trait bigFall{75, 0, 25};
constexpr Trait bigSway{10, 0, 10};
constexpr Trait bigSize{8, 0, 5};
constexpr float bigAlpha = 0.28F;
constexpr float bigSoft = 0.95F;
// The others: far flakes are more common.
constexpr float depthExponent = 1.6F;
constexpr Trait fallTrait{16, 50, 10};
constexpr Trait swayTrait{4, 10, 5};
constexpr Trait sizeTrait{1.4F, 4.4F, 1};
constexpr Trait alphaTrait{0.4F, 0.5F, 0};
constexpr Trait softTrait{0.75F, -0.45F, 0};
constexpr Trait driftTrait{0.35F, 0.65F, 0};
constexpr Trait swayRateTrait{0.5F, 0, 0.9F};
// With reduce motion on, flakes fall and sway slower.
constexpr float calmFall = 0.6F;
constexpr float calmSway = 0.5F;

// The path: the fall speed wobbles by 12 % at 1.3 times the sway rate; the sway has a second
// harmonic of 0.3 at 2.3 times its rate.
constexpr float wobbleShare = 0.12F;
constexpr float wobbleRate = 1.3F;
constexpr float harmonic = 0.3F;
constexpr float harmonicRate = 2.3F;

// How far a flake can be from where it would be without its wobble and its sway: the wobble
// moves it up or down by at most fall x this / sway rate, the sway sideways by at most
// sway / sway rate x this. A point of slack covers rounding.
constexpr float wobbleReach = 2 * wobbleShare / wobbleRate;
constexpr float swayReach = 2 + 2 * harmonic / harmonicRate;
constexpr float slack = 1;

float trait(Trait t, float depth, float draw)
{
    return t.base + t.perDepth * depth + t.random * draw;
}

float flakeY(const SnowFlake& flake, float t)
{
    const float age = t - flake.born;
    const float theta = flake.phase + flake.swayRate * age;
    return flake.top
        - flake.fall
        * (age
            + wobbleShare * (std::cos(wobbleRate * flake.phase) - std::cos(wobbleRate * theta))
                / (wobbleRate * flake.swayRate));
}

float flakeX(const SnowFlake& flake, float t, float wind, float width)
{
    const float age = t - flake.born;
    const float theta = flake.phase + flake.swayRate * age;
    const float swayed = (flake.sway / flake.swayRate)
        * ((std::sin(theta) - std::sin(flake.phase))
            + (harmonic / harmonicRate) * (std::sin(harmonicRate * theta) - std::sin(harmonicRate * flake.phase)));
    const float x = flake.x + flake.drift * (wind - flake.windAtBirth) + swayed;
    const float span = width + 2 * wrapMargin;
    return x - std::floor((x + wrapMargin) / span) * span;
}

// What a flake may do before the next landing check.
struct Prospect {
    bool mayLand; // it may reach some snow
    bool mayLeave; // it may fall below the bottom edge
};

// Bounds on where flakes can be, without trigonometry, against the places where snow lies.
// Most flakes are far from every ledge and from the bottom, and need no closer look.
struct Reach {
    const LandingGrid* grid;
    float groundHigh; // how high the ground's snow reaches; -infinity when it catches nothing
    float width;
    float perSpan;

    Prospect prospect(const SnowFlake& flake, bool settles, float now, float windAhead) const
    {
        const float perRate = 1 / flake.swayRate;
        const float unwobbled = flake.top - flake.fall * (now - flake.born);
        const float wobble = flake.fall * wobbleReach * perRate + slack;
        const bool mayLeave = unwobbled - wobble < -belowSizes * flake.size;
        if (!settles)
            return {false, mayLeave};
        const float low = unwobbled - flake.fall * lookAhead - wobble;
        const float high = unwobbled + wobble;
        if (low <= groundHigh)
            return {true, mayLeave};
        // Somewhere between low and high, swaying about its path, at the look-ahead time.
        const std::uint64_t marked = grid->rowsBetween(low, high);
        const float sideways = std::abs(flake.sway * perRate) * swayReach + slack;
        const float span = width + 2 * wrapMargin;
        float centre = flake.x + flake.drift * (windAhead - flake.windAtBirth);
        centre -= std::floor((centre + wrapMargin) * perSpan) * span;
        // Near the sides it may wrap around to the other side: any column counts.
        const bool wraps = (centre - sideways < -wrapMargin) | (centre + sideways >= width + wrapMargin);
        const std::uint64_t columns
            = wraps ? ~std::uint64_t(0) : grid->columns().span(centre - sideways, centre + sideways);
        return {(marked & columns) != 0, mayLeave};
    }
};

} // namespace

FallingFlakes::FallingFlakes(
    Random& random, SnowClock& clock, const LyingSnow& lying, bool reduceMotion, float width, float height)
    : m_random(random)
    , m_clock(clock)
    , m_lying(lying)
    , m_reduceMotion(reduceMotion)
    , m_width(width)
    , m_height(height)
    , m_perSpan(1 / (width + 2 * wrapMargin))
    , m_epoch(clock.now)
    , m_grid(width, height)
{
    const auto most
        = std::size_t(heaviestShare * flakesPerMillion * double(width) * double(height) / 1e6) + mostNewPerCheck;
    m_flakes.reserve(most);
    m_settles.reserve(most);
    m_landings.reserve(most);
    for (int i = targetFlakes(); i > 0; --i)
        addFlake(height + m_random.uniform(0, firstFill * height));
}

void FallingFlakes::setFlakeShare(float share)
{
    m_flakeShare = share > 0 ? share : 0;
}

int FallingFlakes::targetFlakes() const
{
    return int(double(m_flakeShare) * flakesPerMillion * double(m_width) * double(m_height) / 1e6);
}

void FallingFlakes::update()
{
    if (m_clock.now - m_checkedAt >= checkInterval)
        checkLandings();
}

FallingFlakes::Weather FallingFlakes::weather() const
{
    return {
        float(m_clock.now - m_epoch), m_clock.windShift(), m_clock.windSpeed(), m_width + 2 * wrapMargin, wrapMargin};
}

Vec2 FallingFlakes::position(const SnowFlake& flake, float t, float wind) const
{
    return positionAt(flake, t, wind, m_width);
}

Vec2 FallingFlakes::positionAt(const SnowFlake& flake, float t, float wind, float width)
{
    return {flakeX(flake, t, wind, width), flakeY(flake, t)};
}

Vec2 FallingFlakes::velocityAt(const SnowFlake& flake, float t, float breeze)
{
    const float theta = flake.phase + flake.swayRate * (t - flake.born);
    return {flake.drift * breeze + flake.sway * (std::cos(theta) + harmonic * std::cos(harmonicRate * theta)),
        -flake.fall * (1 + wobbleShare * std::sin(wobbleRate * theta))};
}

void FallingFlakes::addFlake(float top)
{
    const bool big = m_random.unit() < bigShare;
    const float depth = big ? 1 : std::pow(m_random.unit(), depthExponent);
    SnowFlake flake{};
    if (big) {
        flake.fall = trait(bigFall, depth, m_random.unit());
        flake.sway = trait(bigSway, depth, m_random.unit());
        flake.size = trait(bigSize, depth, m_random.unit());
        flake.alpha = bigAlpha;
        flake.soft = bigSoft;
    } else {
        flake.fall = trait(fallTrait, depth, m_random.unit());
        flake.sway = trait(swayTrait, depth, m_random.unit());
        flake.size = trait(sizeTrait, depth, m_random.unit());
        flake.alpha = trait(alphaTrait, depth, 0);
        flake.soft = trait(softTrait, depth, 0);
    }
    if (m_reduceMotion) {
        flake.fall *= calmFall;
        flake.sway *= calmSway;
    }
    flake.x = m_random.uniform(-wrapMargin, m_width + wrapMargin);
    flake.top = top;
    flake.born = float(m_clock.now - m_epoch);
    flake.drift = trait(driftTrait, depth, 0);
    flake.windAtBirth = m_clock.windShift();
    flake.phase = m_random.uniform(0, twoPi);
    flake.swayRate = trait(swayRateTrait, depth, m_random.unit());
    flake.gone = noLanding;
    m_flakes.push_back(flake);
    m_settles.push_back(!big);
    m_landings.emplace_back();
}

void FallingFlakes::removeFlake(std::size_t index)
{
    m_flakes[index] = m_flakes.back();
    m_flakes.pop_back();
    m_settles[index] = m_settles.back();
    m_settles.pop_back();
    m_landings[index] = std::move(m_landings.back());
    m_landings.pop_back();
    if (int(m_flakes.size()) < targetFlakes())
        addFlake(m_height + m_random.uniform(0, replacementBand));
}

void FallingFlakes::checkLandings()
{
    m_checkedAt = m_clock.now;
    if (m_clock.now - m_epoch > epochSpan)
        shiftEpoch();
    const auto now = float(m_clock.now - m_epoch);
    const float ahead = now + lookAhead;
    const float windAhead = m_clock.windShift(lookAhead);
    gatherTargets();

    const Reach reach{
        &m_grid, m_lying.groundShown() ? m_groundHigh : -std::numeric_limits<float>::infinity(), m_width, m_perSpan};

    // Walk from the last flake: a removal swaps in the last one, which was already visited.
    for (std::size_t i = m_flakes.size(); i-- > 0;) {
        if (m_landings[i]) {
            if (now >= m_flakes[i].gone)
                landFlake(i);
            continue;
        }
        const Prospect prospect = reach.prospect(m_flakes[i], m_settles[i], now, windAhead);
        if (prospect.mayLand || prospect.mayLeave)
            findLanding(i, now, ahead, windAhead, prospect.mayLand);
    }

    const int missing = targetFlakes() - int(m_flakes.size());
    for (int i = std::min(missing, mostNewPerCheck); i > 0; --i)
        addFlake(m_height + m_random.uniform(0, topUpFill * m_height));
}

// Collects the drifts that catch falling snow and marks where their snow lies on the grid.
void FallingFlakes::gatherTargets()
{
    m_targets.clear();
    m_grid.clear();
    for (const std::shared_ptr<SnowDrift>& drift : m_lying.ledgeList()) {
        if (!drift->catches())
            continue;
        m_targets.push_back({drift, drift->left(), drift->right(), drift->base() - drift->bedDepth, 0});
        reachTarget(m_targets.back());
    }
    const SnowDrift& ground = *m_lying.ground();
    m_groundHigh = ground.base() + ground.highestSurface();
}

// Finds how high a target's snow reaches now and marks the grid up to there.
void FallingFlakes::reachTarget(Target& target)
{
    target.high = target.drift->base() + target.drift->highestSurface();
    m_grid.mark({target.left, target.low, target.right, target.high});
}

// Finds where flake `index` crosses a snow surface within the look-ahead, when it may land at
// all; removes it once it has fallen below the bottom edge.
void FallingFlakes::findLanding(std::size_t index, float now, float ahead, float windAhead, bool mayLand)
{
    SnowFlake& flake = m_flakes[index];
    const float yNow = flakeY(flake, now);
    if (mayLand) {
        const float yAhead = flakeY(flake, ahead);
        const float xAhead = flakeX(flake, ahead, windAhead, m_width);
        const std::shared_ptr<SnowDrift>* found = nullptr;
        float surface = -std::numeric_limits<float>::infinity();
        for (const Target& target : m_targets) {
            if (xAhead < target.left || xAhead >= target.right || yNow < target.low || yAhead > target.high)
                continue;
            const SnowDrift& drift = *target.drift;
            const std::optional<int> column = drift.column(xAhead);
            if (!column || !drift.visible[std::size_t(*column)])
                continue;
            const float surfaceY = drift.surfaceY(*column);
            if (yNow >= drift.bedY(*column) && yAhead <= surfaceY && surfaceY > surface) {
                found = &target.drift;
                surface = surfaceY;
            }
        }
        const std::shared_ptr<SnowDrift>& ground = m_lying.ground();
        if (!found && m_lying.groundShown()) {
            const std::optional<int> column = ground->column(xAhead);
            if (column && yAhead <= ground->surfaceY(*column)) {
                found = &ground;
                surface = ground->surfaceY(*column);
            }
        }
        if (found) {
            const float crossing = yAhead < yNow ? std::clamp((yNow - surface) / (yNow - yAhead), 0.0F, 1.0F) : 0;
            flake.gone = now + lookAhead * crossing;
            m_landings[index] = Landing{*found, xAhead};
            return;
        }
    }
    if (yNow < -belowSizes * flake.size)
        removeFlake(index);
}

void FallingFlakes::landFlake(std::size_t index)
{
    const SnowFlake& flake = m_flakes[index];
    SnowDrift& drift = *m_landings[index]->drift;
    const float x = m_landings[index]->x;
    const bool onGround = &drift == m_lying.ground().get();
    const auto column = std::size_t(drift.nearestColumn(x));
    if (!m_lying.keepClear() || (onGround && drift.heights[column] < clearGroundSnow)) {
        const float room = std::max(0.0F, 1 - drift.heights[column] / drift.capacity[column]);
        drift.deposit(true, flake.size * flake.size * landedAreaFactor * room, x);
        // The snow just added may reach higher than the bands marked for this pass.
        if (onGround)
            m_groundHigh = std::max(m_groundHigh, drift.base() + drift.highestSurface());
        for (Target& target : m_targets) {
            if (target.drift.get() == &drift)
                reachTarget(target);
        }
    }
    removeFlake(index);
}

void FallingFlakes::shiftEpoch()
{
    m_epoch += epochSpan;
    const auto span = float(epochSpan);
    for (std::size_t i = 0; i < m_flakes.size(); ++i) {
        SnowFlake& flake = m_flakes[i];
        flake.born -= span;
        if (m_landings[i])
            flake.gone -= span;
        flake.windAtBirth -= m_clock.blow.carried;
    }
    m_clock.blow.carried = 0;
}

void FallingFlakes::pushFlakes(Vec2 pointer, Vec2 velocity, float dt)
{
    const auto now = float(m_clock.now - m_epoch);
    const float wind = m_clock.windShift();
    for (std::size_t i = 0; i < m_flakes.size(); ++i) {
        SnowFlake& flake = m_flakes[i];
        const float y = flakeY(flake, now);
        if (std::abs(y - pointer.y) >= pushRadius)
            continue;
        const float distance = length(Vec2{flakeX(flake, now, wind, m_width), y} - pointer);
        if (distance >= pushRadius)
            continue;
        const float k = (1 - distance / pushRadius) * pushShare * dt;
        flake.x += velocity.x * k;
        flake.top += velocity.y * k;
        if (m_landings[i]) {
            m_landings[i].reset();
            flake.gone = noLanding;
        }
    }
}

} // namespace nivola::weather
