#include "weather/snow_carver.h"

#include "weather/loose_snow.h"
#include "weather/lying_snow.h"

#include <algorithm>
#include <cmath>

namespace nivola {

namespace {

// The pointer cuts a circle of this radius; of the snow no desk object takes, this share is
// heaped this far to the side, the rest flies.
constexpr float kCarveRadius = 10;
constexpr float kLeastCarved = 0.3F;
constexpr float kHeapShare = 0.6F;
constexpr float kHeapDistance = 14;
// A pointer moving more sideways than this times its vertical speed heaps ahead of itself.
constexpr float kSideways = 0.5F;
constexpr float kCarveLift = 3;
constexpr float kCarveCarry = 0.35F;
constexpr float kCarveUp = 60;
constexpr float kCarveUpPerSpeed = 0.15F;
constexpr float kCarveFastest = 800;
constexpr Vec2 kCarveSpread{6, 3};
constexpr float kCarveJitter = 0.6F;

// The plough's blade: this thick, leaving a wavy bed; it heaps ahead of itself, sprays the
// rest up, and packs the snow ahead down to a limit.
constexpr float kBladeThickness = 14;
constexpr float kBedWave = 0.7F;
constexpr float kBedLeast = 0.5F;
constexpr float kPushAhead = 6;
constexpr float kEndReach = 54;
constexpr float kPastEnd = 2;
constexpr Vec2 kPushSpread{4, 4};
constexpr float kPushJitter = 0.4F;
constexpr float kSprayLift = 2;
constexpr float kSpraySpeedFactor = 1.3F;
constexpr float kSprayExtraSpeed = 60;
constexpr float kSprayLeastUp = 220;
constexpr float kSprayMostUp = 420;
constexpr Vec2 kSpraySpread{4, 6};
constexpr float kSprayJitter = 0.5F;
constexpr float kEndThrow = 0.5F;
constexpr float kPackedDock = 25;
constexpr float kPackedGround = 46;
constexpr float kLeastPacked = 2;
constexpr float kAreaPerPackPuff = 40;
constexpr float kPackPuffSpread = 6;
constexpr float kPackPuffRise = 4;
constexpr float kPackPuffLeastSpeed = 10;
constexpr float kPackPuffMostSpeed = 60;
constexpr float kPackPuffLeastUp = 20;
constexpr float kPackPuffMostUp = 70;
constexpr float kPackPuffLeastSize = 0.7F;
constexpr float kPackPuffMostSize = 1.3F;
constexpr float kPackPuffDock = 4;
constexpr float kPackPuffGround = 7;
constexpr float kPackPuffLeastAlpha = 0.1F;
constexpr float kPackPuffMostAlpha = 0.2F;
constexpr float kPackPuffLeastLife = 0.4F;
constexpr float kPackPuffMostLife = 0.8F;

// Cuts columns first...last (in any order) down to the blade's wavy bed; returns the area cut.
float cutToBed(SnowDrift& drift, int first, int last, float leave)
{
    float removed = 0;
    for (int k = std::min(first, last); k <= std::max(first, last); ++k) {
        float& height = drift.heights[std::size_t(k)];
        const float bed = (std::abs(std::sin(kBedWave * float(k))) + kBedLeast) * leave;
        if (height > bed) {
            removed += SnowDrift::kColumnWidth * (height - bed);
            height = bed;
        }
    }
    return removed;
}

} // namespace

SnowCarver::SnowCarver(Random& random, LyingSnow& lying, LooseSnow& loose)
    : m_random(random)
    , m_lying(lying)
    , m_loose(loose)
{
}

void SnowCarver::carve(Vec2 pointer, Vec2 velocity)
{
    if (m_lying.groundShown())
        carveDrift(*m_lying.ground(), pointer, velocity);
    for (const std::shared_ptr<SnowDrift>& drift : m_lying.ledgeList()) {
        if (drift->shown >= 1)
            carveDrift(*drift, pointer, velocity);
    }
}

void SnowCarver::carveDrift(SnowDrift& drift, Vec2 p, Vec2 v)
{
    const float base = drift.base();
    if (!(p.x + kCarveRadius > drift.left() && p.x - kCarveRadius < drift.right()
            && p.y - kCarveRadius < base + drift.top && p.y + kCarveRadius > base - drift.bedDepth))
        return;
    float removed = 0;
    const int last = drift.nearestColumn(p.x + kCarveRadius);
    for (int c = drift.nearestColumn(p.x - kCarveRadius); c <= last; ++c) {
        const float dx = drift.columnX(c) - p.x;
        if (!drift.visible[std::size_t(c)] || std::abs(dx) > kCarveRadius)
            continue;
        const float halfChord = std::sqrt(kCarveRadius * kCarveRadius - dx * dx);
        const float bed = drift.bedY(c);
        float& height = drift.heights[std::size_t(c)];
        if (p.y + halfChord > bed && bed + height > p.y - halfChord) {
            const float left = std::max(0.0F, (p.y - halfChord) - bed);
            if (left < height) {
                removed += SnowDrift::kColumnWidth * (height - left);
                height = left;
            }
        }
    }
    if (!(removed > kLeastCarved))
        return;
    const float taken = m_gather ? std::clamp(m_gather(removed, p, v), 0.0F, removed) : 0;
    const float rest = removed - taken;
    const float heap = kHeapShare * rest;
    if (std::abs(v.x) > kSideways * std::abs(v.y)) {
        drift.deposit(true, heap, p.x + (v.x > 0 ? kHeapDistance : -kHeapDistance));
    } else {
        drift.deposit(true, heap / 2, p.x - kHeapDistance);
        drift.deposit(true, heap / 2, p.x + kHeapDistance);
    }
    const float flying = rest - heap;
    if (flying > LooseSnow::kLeastLoose) {
        const Vec2 base{kCarveCarry * v.x, kCarveUp + kCarveUpPerSpeed * std::min(length(v), kCarveFastest)};
        m_loose.spawnGrains(0, flying, {p.x, p.y + kCarveLift}, base, kCarveSpread, kCarveJitter);
    }
}

void SnowCarver::cutWithBlade(const SnowBlade& blade)
{
    SnowDrift* drift = m_lying.ground().get();
    if (blade.onDock) {
        const auto dock = m_lying.ledges().find(LyingSnow::kDockId);
        if (dock == m_lying.ledges().end())
            return;
        drift = dock->second.get();
    }
    const float back = blade.front - kBladeThickness * blade.way;
    const float left = drift->left();
    const float right = drift->right();
    if (!(std::max(blade.front, back) > left && right > std::min(blade.front, back)))
        return;
    const bool rightwards = blade.way > 0;
    const float end = rightwards ? right : left;
    const float distance = (end - blade.front) * blade.way;

    const float removed = cutToBed(*drift, drift->nearestColumn(std::min(blade.front, back)),
        drift->nearestColumn(std::max(blade.front, back)), blade.leave);
    if (removed > kLeastCarved) {
        const float surface = drift->surfaceY(drift->nearestColumn(blade.front));
        float pushX = blade.front + kPushAhead * blade.way;
        float heap = kHeapShare * removed;
        if (distance > kPushAhead)
            heap = drift->deposit(true, heap, pushX);
        if (distance < kEndReach)
            pushX = rightwards ? std::max(pushX, right + kPastEnd) : std::min(pushX, left - kPastEnd);
        if (heap > LooseSnow::kLeastLoose)
            m_loose.spawnGrains(0, heap, {pushX, surface}, {blade.way * blade.speed, 0}, kPushSpread, kPushJitter);
        const float spray = (1 - kHeapShare) * removed;
        if (spray > LooseSnow::kLeastLoose) {
            const Vec2 base{blade.way * (kSpraySpeedFactor * blade.speed + kSprayExtraSpeed),
                m_random.uniform(kSprayLeastUp, kSprayMostUp)};
            m_loose.spawnGrains(0, spray, {blade.front, surface + kSprayLift}, base, kSpraySpread, kSprayJitter);
        }
    }

    packUnderBlade(*drift, blade);

    if (distance < kEndReach) {
        const int endColumn = rightwards ? drift->columns() - 1 : 0;
        const float cut = cutToBed(*drift, drift->nearestColumn(end - kPushAhead * blade.way), endColumn, blade.leave);
        if (cut > kLeastCarved)
            m_loose.throwClumps(
                cut, {end, drift->surfaceY(endColumn)}, rightwards ? 1 : -1, {kEndThrow * blade.speed * blade.way, 0});
    }
}

void SnowCarver::packUnderBlade(SnowDrift& drift, const SnowBlade& blade)
{
    const float limit
        = (blade.onDock ? kPackedDock : kPackedGround) * (m_lying.deeper() ? LyingSnow::kDeeperFactor : 1);
    const int from = drift.nearestColumn(blade.front);
    const int to = drift.nearestColumn(blade.front + kEndReach * blade.way);
    const int step = to >= from ? 1 : -1;
    float removed = 0;
    int lastCut = from;
    for (int k = from;; k += step) {
        float& height = drift.heights[std::size_t(k)];
        if (height > limit) {
            removed += SnowDrift::kColumnWidth * (height - limit);
            height = limit;
            lastCut = k;
        }
        if (k == to)
            break;
    }
    if (!(removed > kLeastPacked))
        return;
    const float puffSize = blade.onDock ? kPackPuffDock : kPackPuffGround;
    for (int i = m_loose.puffRoom(int(removed / kAreaPerPackPuff) + 1); i > 0; --i) {
        LooseSnow::Puff puff;
        puff.position = {drift.columnX(lastCut) + m_random.uniform(-kPackPuffSpread, kPackPuffSpread),
            drift.surfaceY(lastCut) + m_random.uniform(0, kPackPuffRise)};
        puff.velocity = {blade.way * m_random.uniform(kPackPuffLeastSpeed, kPackPuffMostSpeed),
            m_random.uniform(kPackPuffLeastUp, kPackPuffMostUp)};
        puff.size = m_random.uniform(kPackPuffLeastSize, kPackPuffMostSize) * puffSize;
        puff.alpha = m_random.uniform(kPackPuffLeastAlpha, kPackPuffMostAlpha);
        puff.life = m_random.uniform(kPackPuffLeastLife, kPackPuffMostLife);
        m_loose.addPuff(puff);
    }
}

} // namespace nivola
