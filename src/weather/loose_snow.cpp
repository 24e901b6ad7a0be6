#include "weather/loose_snow.h"

#include "weather/snow_clock.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>

namespace nivola {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// A spawn makes one grain per this much area, at most this many grains.
constexpr float kAreaPerGrain = 3;
constexpr int kMostGrainsPerSpawn = 6;
constexpr float kGrainSizeFactor = 1.05F;
constexpr float kSmallestGrain = 1.1F;
constexpr float kLargestGrain = 5;
// Random push on every new grain: sideways, and from a bit down to a bit up.
constexpr float kGrainSideways = 12;
constexpr float kGrainDown = -10;
constexpr float kGrainUp = 8;
// Shares of a split are weighted by draws from this range.
constexpr float kLeastWeight = 0.2F;
constexpr int kMostShares = 32;

// Clumps: from this area on they are lumps, one per this much area, at most this big.
constexpr float kLumpFrom = 6;
constexpr float kAreaPerLump = 90;
constexpr float kLargestLump = 11;
constexpr float kLeastLumpLook = 0.05F;
constexpr Vec2 kClumpSpread{2, 2};
constexpr float kClumpJitter = 0.25F;
constexpr float kLumpJitter = 0.2F;
constexpr float kLumpSideways = 25;
constexpr float kLumpDown = -80;
constexpr Vec2 kLumpScatter{2, 1};
// Clumps off a drift's end: 1 to 3 of them, thrown outwards.
constexpr int kMostExtraClumps = 2;
constexpr float kClumpOutwards = 3;
constexpr float kClumpRise = 2;
constexpr float kLeastThrow = 8;
constexpr float kMostThrow = 45;
constexpr float kThrowDown = -25;

// Loosening takes the columns in runs of 2 to 6; a run with more than this much snow throws
// part of it (a share drawn from 0.4-0.7) as one clump.
constexpr int kShortestRun = 2;
constexpr int kLongestRun = 6;
constexpr float kClumpingArea = 14;
constexpr float kLeastClumpShare = 0.4F;
constexpr float kMostClumpShare = 0.7F;
constexpr float kLooseJitter = 0.25F;

// Shaking takes columns at a rate rising with agitation, at most this fast; a column higher
// than this gives half its snow.
constexpr float kShakeRate = 0.06F;
constexpr float kFastestShake = 0.8F;
constexpr float kShakable = 0.2F;
constexpr float kShakeSideways = 80;
constexpr float kShakeLeastUp = 50;
constexpr float kShakeMostUp = 200;

// Bursts: clumps within 0.4 of the root of the area, thrown outwards and up, and puffs.
constexpr float kBurstRadius = 0.4F;
constexpr float kAreaPerBurstPart = 90;
constexpr int kFewestBurstParts = 5;
constexpr int kManyBurstParts = 6;
constexpr int kMostBurstParts = 30;
constexpr float kBurstLeastSpeed = 120;
constexpr float kBurstMostSpeed = 420;
constexpr float kBurstCarry = 0.25F;
constexpr float kBurstLift = 160;
constexpr int kBurstPuffs = 24;
constexpr float kBurstPuffLeastSpeed = 40;
constexpr float kBurstPuffMostSpeed = 200;
constexpr float kBurstPuffLeastSize = 0.4F;
constexpr float kBurstPuffMostSize = 0.9F;
constexpr float kBurstPuffGrowth = 3;
constexpr float kBurstPuffLeastAlpha = 0.12F;
constexpr float kBurstPuffMostAlpha = 0.28F;

// A grain or lump landing raises no column by more than this share of its area; a little more
// covers rounding.
constexpr float kLandingRise = 0.25F;
constexpr float kLandingSlack = 0.01F;
// Grains: fall with gravity, drag towards 0.6 of the wind's speed, leave past these edges.
constexpr float kGravity = 2500;
constexpr float kGrainDrag = 0.8F;
constexpr float kGrainWind = 0.6F;
constexpr float kSideMargin = 30;
constexpr float kBottomMargin = -20;
// What does not fit where a grain lands flies on a little lower, slowly.
constexpr float kOverflowDrop = 3;
constexpr float kGrainOverflowCarry = 0.5F;
constexpr float kLumpOverflowCarry = 0.3F;
constexpr float kOverflowFall = -20;

// Lumps splatter: 82 % lands in three parts 0.3 of their size apart, the rest sprays up as
// powder with puffs; the impact (0.35-1.3) follows the fall speed over 900.
constexpr float kLandedShare = 0.82F;
constexpr float kLumpPartSpacing = 0.3F;
constexpr float kImpactSpeed = 900;
constexpr float kLeastImpact = 0.35F;
constexpr float kMostImpact = 1.3F;
constexpr float kPowderLift = 1;
constexpr float kPowderLeastUp = 0.08F;
constexpr float kPowderMostUp = 0.16F;
constexpr float kPowderSpread = 0.4F;
constexpr float kPowderJitter = 0.6F;
constexpr float kSplashPuffsPerSize = 0.6F;
constexpr float kSplashPuffsMore = 2;
constexpr float kSplashPuffRise = 0.4F;
constexpr float kSplashLeastAngle = 0.15F;
constexpr float kSplashMostAngle = 2.9915924F;
constexpr float kSplashLeastSpeed = 25;
constexpr float kSplashMostSpeed = 110;
constexpr float kSplashSideways = 1.4F;
constexpr float kSplashUp = 0.6F;
constexpr float kSplashCarry = 0.2F;
constexpr float kSplashLeastSize = 0.3F;
constexpr float kSplashMostSize = 0.6F;
constexpr float kSplashPuffGrowth = 1;
constexpr float kSplashLeastAlpha = 0.1F;
constexpr float kSplashMostAlpha = 0.22F;

// Puffs last this long, slow down quickly and drift with 0.4 of the wind.
constexpr float kPuffLeastLife = 0.45F;
constexpr float kPuffMostLife = 0.9F;
constexpr float kPuffDrag = 3.2F;
constexpr float kPuffWind = 0.4F;

// The unit vector at `angle` radians.
Vec2 heading(float angle)
{
    return {std::cos(angle), std::sin(angle)};
}

// Splits `area` into `shares.size()` random shares that add up to it.
void splitAmount(Random& random, float area, std::span<float> shares)
{
    float sum = 0;
    for (float& share : shares) {
        share = random.uniform(kLeastWeight, 1);
        sum += share;
    }
    for (float& share : shares)
        share *= area / sum;
}

} // namespace

LooseSnow::LooseSnow(Random& random, const SnowClock& clock, float width, SnowDrift& ground)
    : m_random(random)
    , m_clock(clock)
    , m_width(width)
    , m_ground(ground)
    , m_columns(width)
{
    m_grains.reserve(kMostGrains);
    m_puffs.reserve(kMostPuffs);
}

int LooseSnow::puffRoom(int wanted) const
{
    return std::max(0, std::min(wanted, kMostPuffs - int(m_puffs.size())));
}

void LooseSnow::addPuff(const Puff& puff)
{
    if (int(m_puffs.size()) < kMostPuffs)
        m_puffs.push_back(puff);
}

void LooseSnow::addToGround(float area, float x)
{
    m_ground.deposit(true, area, x);
}

void LooseSnow::spawnGrains(std::uint32_t off, float area, Vec2 point, Vec2 base, Vec2 spread, float jitter)
{
    if (!(area > kLeastLoose))
        return;
    const int room = kMostGrains - int(m_grains.size());
    if (room <= 0) {
        addToGround(area, point.x);
        return;
    }
    const int wanted = int(area / kAreaPerGrain);
    const int pieces = wanted > kMostGrainsPerSpawn ? std::min(kMostGrainsPerSpawn, room)
        : wanted < 1                                ? 1
                                                    : std::min(wanted, room);
    std::array<float, kMostShares> shares{};
    splitAmount(m_random, area, std::span(shares).first(std::size_t(pieces)));
    for (int i = 0; i < pieces; ++i) {
        const float share = shares[std::size_t(i)];
        Grain grain;
        grain.position = {point.x + spread.x * m_random.uniform(-1, 1), point.y + spread.y * m_random.unit()};
        grain.velocity = (1 + m_random.uniform(-jitter, jitter)) * base
            + Vec2{m_random.uniform(-kGrainSideways, kGrainSideways), m_random.uniform(kGrainDown, kGrainUp)};
        grain.area = share;
        grain.size = std::clamp(kGrainSizeFactor * std::sqrt(share), kSmallestGrain, kLargestGrain);
        grain.off = off;
        m_grains.push_back(grain);
    }
}

void LooseSnow::throwClump(std::uint32_t off, float area, Vec2 point, Vec2 velocity)
{
    if (!(area >= kLumpFrom)) {
        spawnGrains(off, area, point, velocity, kClumpSpread, kClumpJitter);
        return;
    }
    const int count = int(area / kAreaPerLump) + 1;
    const float each = area / float(count);
    const float size = std::min(kLargestLump, kGrainSizeFactor * std::sqrt(each));
    for (int i = 0; i < count; ++i) {
        if (int(m_grains.size()) >= kMostGrains) {
            addToGround(each, point.x);
            continue;
        }
        Grain lump;
        lump.position = {point.x + m_random.uniform(-kLumpScatter.x, kLumpScatter.x),
            point.y + m_random.uniform(-kLumpScatter.y, kLumpScatter.y)};
        lump.velocity = (1 + m_random.uniform(-kLumpJitter, kLumpJitter)) * velocity
            + Vec2{m_random.uniform(-kLumpSideways, kLumpSideways), m_random.uniform(kLumpDown, 0)};
        lump.area = each;
        lump.size = size;
        lump.lump = m_random.uniform(kLeastLumpLook, 1);
        lump.off = off;
        m_grains.push_back(lump);
    }
}

void LooseSnow::throwClumps(float area, Vec2 point, int direction, Vec2 velocity)
{
    const auto way = float(direction);
    std::array<float, kMostExtraClumps + 1> shares{};
    const std::size_t count = 1 + std::size_t(m_random.below(kMostExtraClumps + 1));
    splitAmount(m_random, area, std::span(shares).first(count));
    for (std::size_t i = 0; i < count; ++i) {
        const Vec2 at{
            point.x + way * m_random.uniform(0, kClumpOutwards), point.y + m_random.uniform(-kClumpRise, kClumpRise)};
        const Vec2 thrown{
            velocity.x + way * m_random.uniform(kLeastThrow, kMostThrow), velocity.y + m_random.uniform(kThrowDown, 0)};
        throwClump(0, shares[i], at, thrown);
    }
}

void LooseSnow::loosen(SnowDrift& drift, std::uint32_t off, float fraction, Vec2 velocity)
{
    const int n = drift.columns();
    for (int start = 0; start < n;) {
        const int end = std::min(n, start + kShortestRun + m_random.below(kLongestRun - kShortestRun + 1));
        float sum = 0;
        float highestBefore = -std::numeric_limits<float>::infinity();
        float lowestAfter = std::numeric_limits<float>::infinity();
        for (int c = start; c < end; ++c) {
            const float height = drift.heights[std::size_t(c)];
            if (height <= kLeastLoose)
                continue;
            sum += fraction * height * SnowDrift::kColumnWidth;
            highestBefore = std::max(highestBefore, drift.bedY(c) + height);
            lowestAfter = std::min(lowestAfter, drift.bedY(c) + (1 - fraction) * height);
        }
        const float clumped = sum > kClumpingArea ? m_random.uniform(kLeastClumpShare, kMostClumpShare) : 0;
        for (int c = start; c < end; ++c) {
            float& height = drift.heights[std::size_t(c)];
            if (height <= kLeastLoose)
                continue;
            const float removed = fraction * height;
            height = std::max(0.0F, height - removed);
            const float area = SnowDrift::kColumnWidth * removed * (1 - clumped);
            if (area > kLeastLoose)
                spawnGrains(
                    off, area, {drift.columnX(c), drift.bedY(c) + height}, velocity, {1, removed}, kLooseJitter);
        }
        if (clumped > 0) {
            const Vec2 middle{(drift.columnX(start) + drift.columnX(end - 1)) / 2, (highestBefore + lowestAfter) / 2};
            throwClump(off, sum * clumped, middle, velocity);
        }
        start = end;
    }
}

void LooseSnow::shakeSnowOff(SnowDrift& drift, Vec2 velocity, float dt)
{
    const int n = drift.columns();
    const float rate = std::min(kFastestShake, (drift.agitation - SnowDrift::kShakingAgitation) * kShakeRate);
    const int picks = int(m_random.unit() + float(n) * rate * dt * 2);
    for (int i = 0; i < picks; ++i) {
        const int c = m_random.below(n);
        float& height = drift.heights[std::size_t(c)];
        if (height <= kShakable)
            continue;
        const float area = height;
        height /= 2;
        const Vec2 base{velocity.x + m_random.uniform(-kShakeSideways, kShakeSideways),
            velocity.y + m_random.uniform(kShakeLeastUp, kShakeMostUp)};
        spawnGrains(drift.serial, area, {drift.columnX(c), drift.bedY(c) + height}, base, {1, height}, kLooseJitter);
    }
}

void LooseSnow::throwBurst(const SnowBurst& burst)
{
    if (!(burst.area > 0) || !std::isfinite(burst.area))
        return;
    const float radius = kBurstRadius * std::sqrt(burst.area);
    const int many = int(std::min(burst.area / kAreaPerBurstPart, float(kMostBurstParts)));
    const int parts = many < kManyBurstParts ? kFewestBurstParts : many;
    const float each = burst.area / float(parts);
    for (int i = 0; i < parts; ++i) {
        const Vec2 out = heading(m_random.uniform(0, kTwoPi));
        const float reach = m_random.uniform(0, radius);
        const float speed = m_random.uniform(kBurstLeastSpeed, kBurstMostSpeed);
        throwClump(
            0, each, burst.point + reach * out, speed * out + kBurstCarry * burst.velocity + Vec2{0, kBurstLift});
    }
    for (int i = puffRoom(kBurstPuffs); i > 0; --i) {
        const Vec2 out = heading(m_random.uniform(0, kTwoPi));
        Puff puff;
        puff.position = burst.point + m_random.uniform(0, radius) * out;
        puff.velocity = m_random.uniform(kBurstPuffLeastSpeed, kBurstPuffMostSpeed) * out;
        puff.size = m_random.uniform(kBurstPuffLeastSize, kBurstPuffMostSize) * radius + kBurstPuffGrowth;
        puff.alpha = m_random.uniform(kBurstPuffLeastAlpha, kBurstPuffMostAlpha);
        puff.life = m_random.uniform(kPuffLeastLife, kPuffMostLife);
        addPuff(puff);
    }
}

void LooseSnow::stepGrains(float dt, const std::vector<std::shared_ptr<SnowDrift>>& drifts, bool groundShown)
{
    if (m_grains.empty())
        return;
    const float k = std::exp(-kGrainDrag * dt);
    const float towardsWind = kGrainWind * m_clock.blow.speed * (1 - k);
    const float fall = kGravity * dt;
    gatherCatchers(drifts);
    // Walk from the last grain: a removal swaps in the last one, which was already visited.
    for (std::size_t i = m_grains.size(); i-- > 0;) {
        Grain grain = m_grains[i];
        const float previousY = grain.position.y;
        grain.velocity.y = (grain.velocity.y - fall) * k;
        grain.velocity.x = towardsWind + grain.velocity.x * k;
        grain.position += dt * grain.velocity;
        const bool outside = grain.position.x < -kSideMargin || grain.position.x > m_width + kSideMargin
            || grain.position.y < kBottomMargin;
        SnowDrift* landing = nullptr;
        if (!outside && grain.velocity.y <= 0) {
            if (Catcher* catcher = grainLanding(grain, previousY)) {
                landing = catcher->drift;
                // Its snow grows: a deposit raises no column by more than a quarter of the area.
                catcher->high += kLandingRise * grain.area + kLandingSlack;
            } else if (groundShown) {
                const std::optional<int> column = m_ground.column(grain.position.x);
                if (column && m_ground.surfaceY(*column) >= grain.position.y)
                    landing = &m_ground;
            }
        }
        if (outside || landing) {
            m_grains[i] = m_grains.back();
            m_grains.pop_back();
            if (landing)
                landGrain(*landing, grain);
            continue;
        }
        m_grains[i] = grain;
    }
}

// Notes the drifts shown enough to catch grains, and which columns of the grid each spans.
void LooseSnow::gatherCatchers(const std::vector<std::shared_ptr<SnowDrift>>& drifts)
{
    m_catchers.clear();
    m_catcherColumns.fill(0);
    for (const std::shared_ptr<SnowDrift>& drift : drifts) {
        if (!drift->catches())
            continue;
        const std::size_t index = m_catchers.size();
        m_catchers.push_back({drift.get(), drift->base() - drift->bedDepth, drift->base() + drift->highestSurface()});
        if (index >= m_catcherColumns.size())
            continue;
        for (std::uint64_t columns = m_columns.span(drift->left(), drift->right()); columns != 0;
             columns &= columns - 1)
            m_catcherColumns[std::size_t(std::countr_zero(columns))] |= std::uint64_t(1) << index;
    }
}

// The drift other than the ground that a grain falling from previousY to where it is now
// lands on, if any: the highest snow surface it passed.
LooseSnow::Catcher* LooseSnow::grainLanding(const Grain& grain, float previousY)
{
    const Vec2 at = grain.position;
    Catcher* found = nullptr;
    float surface = -std::numeric_limits<float>::infinity();
    const auto consider = [&](Catcher& catcher) {
        const SnowDrift* drift = catcher.drift;
        if (previousY < catcher.low || at.y > catcher.high || drift->serial == grain.off)
            return;
        const std::optional<int> column = drift->column(at.x);
        if (!column || !drift->visible[std::size_t(*column)])
            return;
        const float surfaceY = drift->surfaceY(*column);
        if (previousY >= drift->bedY(*column) && surfaceY >= at.y && surfaceY > surface) {
            found = &catcher;
            surface = surfaceY;
        }
    };
    // In the order of the ledge list: those over the grain's column, then any beyond the 64th.
    for (std::uint64_t over = m_catcherColumns[std::size_t(m_columns.columnOf(at.x))]; over != 0; over &= over - 1)
        consider(m_catchers[std::size_t(std::countr_zero(over))]);
    for (std::size_t i = m_catcherColumns.size(); i < m_catchers.size(); ++i)
        consider(m_catchers[i]);
    return found;
}

void LooseSnow::landGrain(SnowDrift& drift, const Grain& grain)
{
    if (grain.lump > 0) {
        landLump(drift, grain);
        return;
    }
    const float past = drift.deposit(true, grain.area, grain.position.x);
    if (&drift != &m_ground && past > kLeastLoose)
        spawnGrains(0, past, grain.position - Vec2{0, kOverflowDrop},
            {kGrainOverflowCarry * grain.velocity.x, kOverflowFall}, {}, 0);
}

void LooseSnow::landLump(SnowDrift& drift, const Grain& lump)
{
    const Vec2 at = lump.position;
    const Vec2 v = lump.velocity;
    const bool falling = v.y < 0;
    const float impact = falling ? std::clamp(-v.y / kImpactSpeed, kLeastImpact, kMostImpact) : kLeastImpact;
    const bool onGround = &drift == &m_ground;

    const float part = kLandedShare * lump.area / 3;
    for (const float side : {-kLumpPartSpacing, 0.0F, kLumpPartSpacing}) {
        const float x = at.x + side * lump.size;
        const float past = drift.deposit(true, part, x);
        if (!onGround && past > kLeastLoose)
            spawnGrains(0, past, {x, at.y - kOverflowDrop}, {kLumpOverflowCarry * v.x, kOverflowFall}, {}, 0);
    }

    const std::optional<int> column = drift.column(at.x);
    const float surface = column ? drift.surfaceY(*column) : at.y;
    const float powder = (1 - kLandedShare) * lump.area;
    if (powder > kLeastLoose) {
        const float up = (falling ? -v.y : 0) * m_random.uniform(kPowderLeastUp, kPowderMostUp);
        spawnGrains(0, powder, {at.x, surface + kPowderLift}, {kLumpOverflowCarry * v.x, up},
            {kPowderSpread * lump.size, 1}, kPowderJitter);
    }

    for (int i = puffRoom(int(kSplashPuffsPerSize * lump.size * impact + kSplashPuffsMore)); i > 0; --i) {
        Puff puff;
        puff.position
            = {at.x + (m_random.unit() - 0.5F) * lump.size, surface + kSplashPuffRise * lump.size * m_random.unit()};
        const float angle = m_random.uniform(kSplashLeastAngle, kSplashMostAngle);
        const float speed = m_random.uniform(kSplashLeastSpeed, kSplashMostSpeed);
        puff.velocity = {kSplashSideways * speed * impact * std::cos(angle) + kSplashCarry * v.x,
            kSplashUp * speed * impact * std::sin(angle)};
        puff.size = m_random.uniform(kSplashLeastSize, kSplashMostSize) * lump.size + kSplashPuffGrowth;
        puff.alpha = m_random.uniform(kSplashLeastAlpha, kSplashMostAlpha);
        puff.life = m_random.uniform(kPuffLeastLife, kPuffMostLife);
        addPuff(puff);
    }
}

void LooseSnow::stepPuffs(float dt)
{
    if (m_puffs.empty())
        return;
    const float k = std::exp(-kPuffDrag * dt);
    const Vec2 carried{kPuffWind * m_clock.windSpeed(), 0};
    for (std::size_t i = m_puffs.size(); i-- > 0;) {
        Puff& puff = m_puffs[i];
        puff.velocity *= k;
        puff.position += (puff.velocity + carried) * dt;
        puff.age += dt;
        if (puff.age >= puff.life) {
            m_puffs[i] = m_puffs.back();
            m_puffs.pop_back();
        }
    }
}

void LooseSnow::writeSprites(Sprite* destination) const
{
    constexpr float kGrainAlpha = 0.95F;
    constexpr float kLumpSoft = 0.25F;
    constexpr float kGrainSoft = 0.5F;
    constexpr float kPuffSoft = 1;
    for (const Grain& grain : m_grains) {
        *destination++ = {grain.position, grain.velocity, grain.size, kGrainAlpha,
            grain.lump > 0 ? kLumpSoft : kGrainSoft, grain.lump};
    }
    for (const Puff& puff : m_puffs)
        *destination++ = {puff.position, {}, puff.size, puff.alpha * (1 - puff.age / puff.life), kPuffSoft, 0};
}

} // namespace nivola
