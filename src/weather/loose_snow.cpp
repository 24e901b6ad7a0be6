/*
 * Turns snow knocked off drifts or thrown by bursts into grains, bigger lumps and short-lived
 * puffs, moves them, and gives their snow back where they land. Each piece carries its area of
 * snow: throwing splits an area into pieces, landing deposits it, and what does not fit flies on
 * as new grains. A step first notes which drifts can catch, then moves and lands the grains one by
 * one, while puffs carry no snow and just fade. When the grain list is full, snow that would fly
 * goes straight to the ground drift. Writing the sprites reads both lists and changes neither.
 */
#include "weather/loose_snow.h"

#include "weather/layer.h"
#include "weather/paint_math.h"
#include "weather/snow_clock.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <span>

namespace nivola::weather {

namespace {

// A spawn makes one grain per this much area, at most this many grains.
constexpr float areaPerGrain = 3;
constexpr int mostGrainsPerSpawn = 6;
constexpr float grainSizeFactor = 1.05F;
constexpr float smallestGrain = 1.1F;
constexpr float largestGrain = 5;
// Random push on every new grain: sideways, and from a bit down to a bit up.
constexpr float grainSideways = 12;
constexpr float grainDown = -10;
constexpr float grainUp = 8;
// Shares of a split are weighted by draws from this range.
constexpr float leastWeight = 0.2F;
// Room for the shares in spawnGrains; it must stay at least mostGrainsPerSpawn, or the span over
// them would run past the array.
constexpr int mostShares = 32;

// Clumps: from this area on they are lumps, one per this much area, at most this big.
constexpr float lumpFrom = 6;
constexpr float areaPerLump = 90;
constexpr float largestLump = 11;
// Must stay above 0, since a lump value over 0 is what tells a lump from a grain on landing and
// when drawn.
constexpr float leastLumpLook = 0.05F;
constexpr Vec2 clumpSpread{2, 2};
constexpr float clumpJitter = 0.25F;
constexpr float lumpJitter = 0.2F;
constexpr float lumpSideways = 25;
constexpr float lumpDown = -80;
constexpr Vec2 lumpScatter{2, 1};
// Clumps off a drift's end: 1 to 3 of them, thrown outwards.
constexpr int mostExtraClumps = 2;
constexpr float clumpOutwards = 3;
constexpr float clumpRise = 2;
constexpr float leastThrow = 8;
constexpr float mostThrow = 45;
constexpr float throwDown = -25;

// Loosening takes the columns in runs of 2 to 6; a run with more than this much snow throws
// part of it (a share drawn from 0.4-0.7) as one clump.
constexpr int shortestRun = 2;
constexpr int longestRun = 6;
constexpr float clumpingArea = 14;
constexpr float leastClumpShare = 0.4F;
constexpr float mostClumpShare = 0.7F;
constexpr float looseJitter = 0.25F;

// Shaking takes columns at a rate rising with agitation, at most this fast; a column higher
// than this gives half its snow.
constexpr float shakeRate = 0.06F;
constexpr float fastestShake = 0.8F;
constexpr float shakable = 0.2F;
constexpr float shakeSideways = 80;
constexpr float shakeLeastUp = 50;
constexpr float shakeMostUp = 200;

// Bursts: clumps within 0.4 of the root of the area, thrown outwards and up, and puffs.
constexpr float burstRadius = 0.4F;
constexpr float areaPerBurstPart = 90;
constexpr int fewestBurstParts = 5;
constexpr int manyBurstParts = 6;
constexpr int mostBurstParts = 30;
constexpr float burstLeastSpeed = 120;
constexpr float burstMostSpeed = 420;
constexpr float burstCarry = 0.25F;
constexpr float burstLift = 160;
constexpr int burstPuffs = 24;
constexpr float burstPuffLeastSpeed = 40;
constexpr float burstPuffMostSpeed = 200;
constexpr float burstPuffLeastSize = 0.4F;
constexpr float burstPuffMostSize = 0.9F;
constexpr float burstPuffGrowth = 3;
constexpr float burstPuffLeastAlpha = 0.12F;
constexpr float burstPuffMostAlpha = 0.28F;

// A grain or lump landing raises no column by more than this share of its area; a little more
// covers rounding.
constexpr float landingRise = 0.25F;
constexpr float landingSlack = 0.01F;
// Grains: fall with gravity, drag towards 0.6 of the wind's speed, leave past these edges.
constexpr float grainGravity = 2500;
constexpr float grainDrag = 0.8F;
constexpr float grainWind = 0.6F;
constexpr float grainSideMargin = 30;
constexpr float grainBottomMargin = -20;
// What does not fit where a grain lands flies on a little lower, slowly.
constexpr float overflowDrop = 3;
constexpr float grainOverflowCarry = 0.5F;
constexpr float lumpOverflowCarry = 0.3F;
constexpr float overflowFall = -20;

// Lumps splatter: 82 % lands in three parts 0.3 of their size apart, the rest sprays up as
// powder with puffs; the impact (0.35-1.3) follows the fall speed over 900.
constexpr float landedShare = 0.82F;
constexpr float lumpPartSpacing = 0.3F;
constexpr float impactSpeed = 900;
constexpr float leastImpact = 0.35F;
constexpr float mostImpact = 1.3F;
constexpr float powderLift = 1;
constexpr float powderLeastUp = 0.08F;
constexpr float powderMostUp = 0.16F;
constexpr float powderSpread = 0.4F;
constexpr float powderJitter = 0.6F;
constexpr float splashPuffsPerSize = 0.6F;
constexpr float splashPuffsMore = 2;
constexpr float splashPuffRise = 0.4F;
constexpr float splashLeastAngle = 0.15F;
// Pi less splashLeastAngle, so splash puffs fan out evenly to both sides and none starts
// downwards.
constexpr float splashMostAngle = 2.9915924F;
constexpr float splashLeastSpeed = 25;
constexpr float splashMostSpeed = 110;
constexpr float splashSideways = 1.4F;
constexpr float splashUp = 0.6F;
constexpr float splashCarry = 0.2F;
constexpr float splashLeastSize = 0.3F;
constexpr float splashMostSize = 0.6F;
constexpr float splashPuffGrowth = 1;
constexpr float splashLeastAlpha = 0.1F;
constexpr float splashMostAlpha = 0.22F;

// Puffs last this long, slow down quickly and drift with 0.4 of the wind.
constexpr float puffLeastLife = 0.45F;
constexpr float puffMostLife = 0.9F;
constexpr float puffDrag = 3.2F;
constexpr float puffWind = 0.4F;

// The unit vector at `angle` radians.
Vec2 heading(float angle)
{
    return {std::cos(angle), std::sin(angle)};
}

// Splits `area` into `shares.size()` random shares that add up to it.
void splitAmount(Random& random, float area, std::span<float> shares)
{
    // The weights are drawn first and then scaled by their sum: weights 0.3, 0.6 and 0.9 add up to
    // 1.8, so an area of 9 splits into 1.5, 3 and 4.5. As no weight is below 0.2, the sum cannot
    // be 0 and no share is more than about five times another.
    float sum = 0;
    for (float& share : shares) {
        share = random.uniform(leastWeight, 1);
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
    // Whatever adds to these lists checks the limit first, so neither outgrows its reserve and no
    // frame pays for a reallocation.
    m_grains.reserve(mostGrains);
    m_puffs.reserve(mostPuffs);
}

// How many of the wanted puffs still fit, never below 0. Callers loop over this number, so with a
// full list they draw no random numbers for puffs that would be dropped.
int LooseSnow::puffRoom(int wanted) const
{
    return std::max(0, std::min(wanted, mostPuffs - int(m_puffs.size())));
}

void LooseSnow::addPuff(const Puff& puff)
{
    if (int(m_puffs.size()) < mostPuffs)
        m_puffs.push_back(puff);
}

// The way out for snow that finds no room among the grains: it lies on the ground at x at once,
// without falling. What the ground cannot hold is let go.
void LooseSnow::addToGround(float area, float x)
{
    m_ground.deposit(true, area, x);
}

// Starts one or more grains around `point`, sharing `area` among them. They scatter to both sides
// by spread.x but only upwards by spread.y, so callers pass the lower end of the range. `jitter`
// varies each grain's speed along `base`, and `off` is the serial of the drift that must not catch
// them.
void LooseSnow::spawnGrains(std::uint32_t off, float area, Vec2 point, Vec2 base, Vec2 spread, float jitter)
{
    // Written as a negation so that NaN is turned away along with amounts too small to matter.
    if (!(area > leastLoose))
        return;
    const int room = mostGrains - int(m_grains.size());
    if (room <= 0) {
        addToGround(area, point.x);
        return;
    }
    const int wanted = int(area / areaPerGrain);
    // An area of 10 gives 3 grains and 30 gives 6 rather than 10; less than 3 still gives one, so
    // small amounts are not lost. With little room left there are fewer grains, each holding more,
    // and the whole area still flies.
    const int pieces = wanted > mostGrainsPerSpawn ? std::min(mostGrainsPerSpawn, room)
        : wanted < 1                               ? 1
                                                   : std::min(wanted, room);
    std::array<float, mostShares> shares{};
    splitAmount(m_random, area, std::span(shares).first(std::size_t(pieces)));
    for (int i = 0; i < pieces; ++i) {
        const float share = shares[std::size_t(i)];
        Grain grain;
        grain.position = {point.x + spread.x * m_random.uniform(-1, 1), point.y + spread.y * m_random.unit()};
        grain.velocity = (1 + m_random.uniform(-jitter, jitter)) * base
            + Vec2{m_random.uniform(-grainSideways, grainSideways), m_random.uniform(grainDown, grainUp)};
        grain.area = share;
        // The size follows the root of the share, as a width does an area: a share of 4 gives 2.1.
        // The clamp changes only the look; the grain still carries its full share.
        grain.size = std::clamp(grainSizeFactor * std::sqrt(share), smallestGrain, largestGrain);
        grain.off = off;
        m_grains.push_back(grain);
    }
}

// Throws `area` as lumps when it is big enough and as plain grains otherwise; NaN takes the second
// way too and is dropped by spawnGrains. An area of 200 makes int(200 / 90) + 1 = 3 lumps of about
// 67, each about 8.6 in size.
void LooseSnow::throwClump(std::uint32_t off, float area, Vec2 point, Vec2 velocity)
{
    if (!(area >= lumpFrom)) {
        spawnGrains(off, area, point, velocity, clumpSpread, clumpJitter);
        return;
    }
    const int count = int(area / areaPerLump) + 1;
    const float each = area / float(count);
    const float size = std::min(largestLump, grainSizeFactor * std::sqrt(each));
    for (int i = 0; i < count; ++i) {
        // Checked for each lump, as the list may fill up halfway: the lumps that fit fly and the
        // shares of the rest go to the ground, so the total is kept.
        if (int(m_grains.size()) >= mostGrains) {
            addToGround(each, point.x);
            continue;
        }
        Grain lump;
        lump.position = {point.x + m_random.uniform(-lumpScatter.x, lumpScatter.x),
            point.y + m_random.uniform(-lumpScatter.y, lumpScatter.y)};
        lump.velocity = (1 + m_random.uniform(-lumpJitter, lumpJitter)) * velocity
            + Vec2{m_random.uniform(-lumpSideways, lumpSideways), m_random.uniform(lumpDown, 0)};
        lump.area = each;
        lump.size = size;
        lump.lump = m_random.uniform(leastLumpLook, 1);
        lump.off = off;
        m_grains.push_back(lump);
    }
}

// `direction` is the sign of the way outwards: it turns both the offset and the extra sideways
// speed, so clumps start past the end of the drift and move away from it. The scatter comes on top
// of `velocity`, which applies to all of them.
void LooseSnow::throwClumps(float area, Vec2 point, int direction, Vec2 velocity)
{
    const auto way = float(direction);
    std::array<float, mostExtraClumps + 1> shares{};
    const std::size_t count = 1 + std::size_t(m_random.below(mostExtraClumps + 1));
    splitAmount(m_random, area, std::span(shares).first(count));
    for (std::size_t i = 0; i < count; ++i) {
        const Vec2 at{
            point.x + way * m_random.uniform(0, clumpOutwards), point.y + m_random.uniform(-clumpRise, clumpRise)};
        const Vec2 thrown{
            velocity.x + way * m_random.uniform(leastThrow, mostThrow), velocity.y + m_random.uniform(throwDown, 0)};
        throwClump(0, shares[i], at, thrown);
    }
}

// Takes `fraction` (0 to 1) of the snow off every column that holds any to speak of. Each run of
// columns is gone through twice: first to add up what will come off, which decides whether a clump
// is thrown, then to lower the columns and spawn the grains. The last run may be a single column.
void LooseSnow::loosen(SnowDrift& drift, std::uint32_t off, float fraction, Vec2 velocity)
{
    const int n = drift.columns();
    for (int start = 0; start < n;) {
        const int end = std::min(n, start + shortestRun + m_random.below(longestRun - shortestRun + 1));
        float sum = 0;
        float highestBefore = -std::numeric_limits<float>::infinity();
        float lowestAfter = std::numeric_limits<float>::infinity();
        for (int c = start; c < end; ++c) {
            const float height = drift.heights[std::size_t(c)];
            if (height <= leastLoose)
                continue;
            sum += fraction * height * SnowDrift::columnWidth;
            highestBefore = std::max(highestBefore, drift.bedY(c) + height);
            lowestAfter = std::min(lowestAfter, drift.bedY(c) + (1 - fraction) * height);
        }
        // With 20 coming off and a draw of 0.5, 10 flies as one clump and 10 as grains from the
        // single columns. A sum this large also means some column was counted, so the two infinite
        // starting heights are never used for the clump's place.
        const float clumped = sum > clumpingArea ? m_random.uniform(leastClumpShare, mostClumpShare) : 0;
        for (int c = start; c < end; ++c) {
            float& height = drift.heights[std::size_t(c)];
            if (height <= leastLoose)
                continue;
            const float removed = fraction * height;
            // Lowered before the grains are made, so they start between the new surface and the
            // old one: a column of 4 losing half ends at 2 and its grains start 2 to 4 above the
            // bed.
            height = std::max(0.0F, height - removed);
            const float area = SnowDrift::columnWidth * removed * (1 - clumped);
            if (area > leastLoose)
                spawnGrains(off, area, {drift.columnX(c), drift.bedY(c) + height}, velocity, {1, removed}, looseJitter);
        }
        if (clumped > 0) {
            const Vec2 middle{(drift.columnX(start) + drift.columnX(end - 1)) / 2, (highestBefore + lowestAfter) / 2};
            throwClump(off, sum * clumped, middle, velocity);
        }
        start = end;
    }
}

// Halves randomly picked columns, so a shaken drift thins out bit by bit. The same column may be
// picked twice in a step and is halved again while it is still high enough. At or below
// shakingAgitation the rate is not positive and nothing comes off.
void LooseSnow::shakeSnowOff(SnowDrift& drift, Vec2 velocity, float dt)
{
    const int n = drift.columns();
    const float rate = std::min(fastestShake, (drift.agitation - SnowDrift::shakingAgitation) * shakeRate);
    // The random part rounds up or down so that the average comes out right even when less than
    // one column is due: 50 columns at a rate of 0.5 over 0.016 s make 0.8, so about four steps in
    // five pick one.
    const int picks = int(m_random.unit() + float(n) * rate * dt * 2);
    for (int i = 0; i < picks; ++i) {
        const int c = m_random.below(n);
        float& height = drift.heights[std::size_t(c)];
        if (height <= shakable)
            continue;
        // Half the height over a column two points wide has an area equal to the height; this line
        // counts on that width.
        const float area = height;
        height /= 2;
        const Vec2 base{velocity.x + m_random.uniform(-shakeSideways, shakeSideways),
            velocity.y + m_random.uniform(shakeLeastUp, shakeMostUp)};
        spawnGrains(drift.serial, area, {drift.columnX(c), drift.bedY(c) + height}, base, {1, height}, looseJitter);
    }
}

// Spreads the burst's snow over equal clumps flying in random directions, then adds puffs for the
// look. Areas that are not positive and finite are turned away first, as the root and the shares
// would make no sense.
void LooseSnow::throwBurst(const SnowBurst& burst)
{
    if (!(burst.area > 0) || !std::isfinite(burst.area))
        return;
    const float radius = burstRadius * std::sqrt(burst.area);
    // Capped while still a float, so a huge area cannot overflow the int. An area of 900 gives 10
    // parts of 90, which throwClump makes into two lumps each; an area of 20 gives the fewest, 5
    // parts of 4, which fly as grains.
    const int many = int(std::min(burst.area / areaPerBurstPart, float(mostBurstParts)));
    const int parts = many < manyBurstParts ? fewestBurstParts : many;
    const float each = burst.area / float(parts);
    for (int i = 0; i < parts; ++i) {
        const Vec2 out = heading(m_random.uniform(0, twoPi));
        const float reach = m_random.uniform(0, radius);
        const float speed = m_random.uniform(burstLeastSpeed, burstMostSpeed);
        throwClump(0, each, burst.point + reach * out, speed * out + burstCarry * burst.velocity + Vec2{0, burstLift});
    }
    for (int i = puffRoom(burstPuffs); i > 0; --i) {
        const Vec2 out = heading(m_random.uniform(0, twoPi));
        Puff puff;
        puff.position = burst.point + m_random.uniform(0, radius) * out;
        puff.velocity = m_random.uniform(burstPuffLeastSpeed, burstPuffMostSpeed) * out;
        puff.size = m_random.uniform(burstPuffLeastSize, burstPuffMostSize) * radius + burstPuffGrowth;
        puff.alpha = m_random.uniform(burstPuffLeastAlpha, burstPuffMostAlpha);
        puff.life = m_random.uniform(puffLeastLife, puffMostLife);
        addPuff(puff);
    }
}

// Moves every grain by one step, drops those that left the panel and lands those that met snow.
// There is no limit at the top, so snow thrown above the panel comes back down. Grains on their
// way up never land.
void LooseSnow::stepGrains(float dt, const std::vector<std::shared_ptr<SnowDrift>>& drifts, bool groundShown)
{
    if (m_grains.empty())
        return;
    // The share of speed kept over the step. Sideways speed closes in on 0.6 of the wind's
    // whatever the step length; falling settles near 2500 / 0.8, about 3100 points a second, so a
    // grain may pass several surfaces in one step.
    const float k = std::exp(-grainDrag * dt);
    const float towardsWind = grainWind * m_clock.blow.speed * (1 - k);
    const float fall = grainGravity * dt;
    gatherCatchers(drifts);
    // Walk from the last grain: a removal swaps in the last one, which was already visited.
    for (std::size_t i = m_grains.size(); i-- > 0;) {
        // A copy, since landing may add grains to the list and the slot is reused before that.
        Grain grain = m_grains[i];
        const float previousY = grain.position.y;
        grain.velocity.y = (grain.velocity.y - fall) * k;
        grain.velocity.x = towardsWind + grain.velocity.x * k;
        grain.position += dt * grain.velocity;
        const bool outside = grain.position.x < -grainSideMargin || grain.position.x > m_width + grainSideMargin
            || grain.position.y < grainBottomMargin;
        SnowDrift* landing = nullptr;
        if (!outside && grain.velocity.y <= 0) {
            // The drifts come before the ground, which is asked only when none of them catches the
            // grain. The raised `high` counts for later grains in this step: after an area of 4 it
            // is 1.01 higher, so a grain meeting the grown snow is not passed over.
            if (Catcher* catcher = grainLanding(grain, previousY)) {
                landing = catcher->drift;
                // Its snow grows: a deposit raises no column by more than a quarter of the area.
                catcher->high += landingRise * grain.area + landingSlack;
            } else if (groundShown) {
                const std::optional<int> column = m_ground.column(grain.position.x);
                if (column && m_ground.surfaceY(*column) >= grain.position.y)
                    landing = &m_ground;
            }
        }
        if (outside || landing) {
            // Removed before it lands, which frees its place for what overflows. Those new grains
            // go to the end of the list, behind the walk, and so first move in the next step.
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
    // Rebuilt on each step, as drifts move and grow. The catchers hold bare pointers, good only
    // while `drifts` keeps its drifts alive.
    m_catchers.clear();
    m_catcherColumns.fill(0);
    for (const std::shared_ptr<SnowDrift>& drift : drifts) {
        if (!drift->catches())
            continue;
        const std::size_t index = m_catchers.size();
        m_catchers.push_back({drift.get(), drift->base() - drift->bedDepth, drift->base() + drift->highestSurface()});
        // A column's word has one bit per catcher, so only the first 64 fit and a larger shift
        // would be undefined. The others stay in the list and are tried for every grain.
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
        // Cheap tests first: the grain began the step below the bed, is still above the highest
        // snow, or came off this very drift.
        if (previousY < catcher.low || at.y > catcher.high || drift->serial == grain.off)
            return;
        const std::optional<int> column = drift->column(at.x);
        if (!column || !drift->visible[std::size_t(*column)])
            return;
        const float surfaceY = drift->surfaceY(*column);
        // The start is compared with the bed, not the surface, so a grain that snow has grown over
        // still lands. Falling from 105 to 95 past surfaces at 97 and 100, it lands on the one at
        // 100; at equal heights the first in the list keeps it.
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
    // What the deposit hands back did not fit. From a ledge it falls on as grains starting just
    // below; on the ground it is let go, as there is nothing further down.
    const float past = drift.deposit(true, grain.area, grain.position.x);
    if (&drift != &m_ground && past > leastLoose)
        spawnGrains(0, past, grain.position - Vec2{0, overflowDrop},
            {grainOverflowCarry * grain.velocity.x, overflowFall}, {}, 0);
}

void LooseSnow::landLump(SnowDrift& drift, const Grain& lump)
{
    const Vec2 at = lump.position;
    const Vec2 v = lump.velocity;
    const bool falling = v.y < 0;
    // A fall at 450 gives 0.5 and one at 900 gives 1; the clamp keeps slow lumps from landing
    // without a splash and fast ones from overdoing it.
    const float impact = falling ? std::clamp(-v.y / impactSpeed, leastImpact, mostImpact) : leastImpact;
    const bool onGround = &drift == &m_ground;

    // A lump of area 50 and size 8 lays down three parts of about 13.7, 2.4 points apart, and
    // leaves 9 for the powder. Each part may overflow on its own, so a lump on a ledge's end
    // spills only on that side.
    const float part = landedShare * lump.area / 3;
    for (const float side : {-lumpPartSpacing, 0.0F, lumpPartSpacing}) {
        const float x = at.x + side * lump.size;
        const float past = drift.deposit(true, part, x);
        if (!onGround && past > leastLoose)
            spawnGrains(0, past, {x, at.y - overflowDrop}, {lumpOverflowCarry * v.x, overflowFall}, {}, 0);
    }

    // Read after the deposits, so powder and puffs start from the new surface rather than inside
    // the snow just laid down. Where the drift has no column, the lump's own height stands in.
    const std::optional<int> column = drift.column(at.x);
    const float surface = column ? drift.surfaceY(*column) : at.y;
    const float powder = (1 - landedShare) * lump.area;
    if (powder > leastLoose) {
        // Part of the fall speed is turned back up: 72 to 144 after a fall at 900. While rising
        // the powder cannot be caught, so it is seen to spray before it settles.
        const float up = (falling ? -v.y : 0) * m_random.uniform(powderLeastUp, powderMostUp);
        spawnGrains(0, powder, {at.x, surface + powderLift}, {lumpOverflowCarry * v.x, up},
            {powderSpread * lump.size, 1}, powderJitter);
    }

    // Harder and bigger lumps make more puffs: size 8 at an impact of 1 gives int(6.8) = 6, if
    // that many fit.
    for (int i = puffRoom(int(splashPuffsPerSize * lump.size * impact + splashPuffsMore)); i > 0; --i) {
        Puff puff;
        puff.position
            = {at.x + (m_random.unit() - 0.5F) * lump.size, surface + splashPuffRise * lump.size * m_random.unit()};
        const float angle = m_random.uniform(splashLeastAngle, splashMostAngle);
        const float speed = m_random.uniform(splashLeastSpeed, splashMostSpeed);
        puff.velocity = {splashSideways * speed * impact * std::cos(angle) + splashCarry * v.x,
            splashUp * speed * impact * std::sin(angle)};
        puff.size = m_random.uniform(splashLeastSize, splashMostSize) * lump.size + splashPuffGrowth;
        puff.alpha = m_random.uniform(splashLeastAlpha, splashMostAlpha);
        puff.life = m_random.uniform(puffLeastLife, puffMostLife);
        addPuff(puff);
    }
}

// Slows, moves and ages the puffs. Walking backwards lets a faded puff be replaced by the last
// one, which has already had its step.
void LooseSnow::stepPuffs(float dt)
{
    if (m_puffs.empty())
        return;
    const float k = std::exp(-puffDrag * dt);
    // Added to the movement and not to the velocity, so drag wears off the puff's own push while
    // the wind keeps carrying it.
    const Vec2 carried{puffWind * m_clock.windSpeed(), 0};
    for (std::size_t i = m_puffs.size(); i-- > 0;) {
        Puff& puff = m_puffs[i];
        puff.velocity *= k;
        puff.position += (puff.velocity + carried) * dt;
        puff.age += dt;
        // Removing puffs at the end of their life also keeps the fading factor in writeSprites
        // above 0.
        if (puff.age >= puff.life) {
            m_puffs[i] = m_puffs.back();
            m_puffs.pop_back();
        }
    }
}

// Writes one sprite for each grain and then one for each puff, so `destination` must have room for
// both lists together. A puff fades evenly with age: an alpha of 0.2 is down to 0.1 halfway
// through its life.
void LooseSnow::writeSprites(Sprite* destination) const
{
    constexpr float grainAlpha = 0.95F;
    constexpr float lumpSoft = 0.25F;
    constexpr float grainSoft = 0.5F;
    constexpr float puffSoft = 1;
    for (const Grain& grain : m_grains) {
        *destination++ = {
            grain.position, grain.velocity, grain.size, grainAlpha, grain.lump > 0 ? lumpSoft : grainSoft, grain.lump};
    }
    for (const Puff& puff : m_puffs)
        *destination++ = {puff.position, {}, puff.size, puff.alpha * (1 - puff.age / puff.life), puffSoft, 0};
}

} // namespace nivola::weather
