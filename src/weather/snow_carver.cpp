/*
 * Cuts lying snow along two paths, a round hole under the pointer and a flat sweep under the
 * plough's blade, and shares out the area each removes. Both lower column heights in a drift first
 * and add up the area cut, then heap part of it back on the drift and hand the rest to the loose
 * snow as grains, clumps or puffs. The pointer's path also offers its snow to the gather hook
 * before anything is heaped. The blade's path remembers the last blade between calls, so its calls
 * must come in order, with a lift between two separate runs.
 */
#include "weather/snow_carver.h"

#include "weather/layer.h"
#include "weather/loose_snow.h"
#include "weather/lying_snow.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace nivola::weather {

namespace {

// The pointer cuts a circle of this radius; of the snow no desk object takes, this share is
// heaped this far to the side, the rest flies.
constexpr float carveRadius = 10;
// Square points; the blade uses this threshold too.
constexpr float leastCarved = 0.3F;
// Shared with the blade, which sprays the remaining 0.4 of its cut.
constexpr float heapShare = 0.6F;
constexpr float heapDistance = 14;
// A pointer moving more sideways than this times its vertical speed heaps ahead of itself.
constexpr float sideways = 0.5F;
constexpr float carveLift = 3;
constexpr float carveCarry = 0.35F;
constexpr float carveUp = 60;
constexpr float carveUpPerSpeed = 0.15F;
// Caps the speed that counts towards the upward throw, so grains start at no more than 60 + 0.15 *
// 800 = 180 before the spread.
constexpr float carveFastest = 800;
constexpr Vec2 carveSpread{6, 3};
constexpr float carveJitter = 0.6F;

// The plough's blade: this thick, leaving a wavy bed; it heaps ahead of itself, sprays the
// rest up, and packs the snow ahead down to a limit.
constexpr float bladeThickness = 14;
// Radians per column: the wave repeats about every 4.5 columns.
constexpr float bedWave = 0.7F;
constexpr float bedLeast = 0.5F;
constexpr float pushAhead = 6;
// Both how far ahead the snow is packed and how near the drift's end the blade starts throwing
// snow over it.
constexpr float endReach = 54;
constexpr float pastEnd = 2;
constexpr Vec2 pushSpread{4, 4};
constexpr float pushJitter = 0.4F;
constexpr float sprayLift = 2;
constexpr float spraySpeedFactor = 1.3F;
constexpr float sprayExtraSpeed = 60;
constexpr float sprayLeastUp = 220;
constexpr float sprayMostUp = 420;
constexpr Vec2 spraySpread{4, 6};
constexpr float sprayJitter = 0.5F;
constexpr float endThrow = 0.5F;
constexpr float packedDock = 25;
constexpr float packedGround = 46;
constexpr float leastPacked = 2;
constexpr float areaPerPackPuff = 40;
constexpr float packPuffSpread = 6;
constexpr float packPuffRise = 4;
constexpr float packPuffLeastSpeed = 10;
constexpr float packPuffMostSpeed = 60;
constexpr float packPuffLeastUp = 20;
constexpr float packPuffMostUp = 70;
constexpr float packPuffLeastSize = 0.7F;
constexpr float packPuffMostSize = 1.3F;
constexpr float packPuffDock = 4;
constexpr float packPuffGround = 7;
constexpr float packPuffLeastAlpha = 0.1F;
constexpr float packPuffMostAlpha = 0.2F;
constexpr float packPuffLeastLife = 0.4F;
constexpr float packPuffMostLife = 0.8F;

// Cuts columns first...last (in any order) down to the blade's wavy bed; returns the area cut.
float cutToBed(SnowDrift& drift, int first, int last, float leave)
{
    // The bed depends only on the column's index and `leave`, so cutting the same columns again
    // takes only snow that has come since. With a `leave` of 4 it lies between 2 and 6; a column
    // already below it is not raised.
    float removed = 0;
    for (int k = std::min(first, last); k <= std::max(first, last); ++k) {
        float& height = drift.heights[std::size_t(k)];
        const float bed = (std::abs(std::sin(bedWave * float(k))) + bedLeast) * leave;
        if (height > bed) {
            removed += SnowDrift::columnWidth * (height - bed);
            height = bed;
        }
    }
    return removed;
}

} // namespace

// All three are kept by reference and must outlive the carver.
SnowCarver::SnowCarver(Random& random, LyingSnow& lying, LooseSnow& loose)
    : m_random(random)
    , m_lying(lying)
    , m_loose(loose)
{
}

void SnowCarver::carve(Vec2 pointer, Vec2 velocity)
{
    // Each drift is cut on its own, so one move of the pointer can call the gather hook several
    // times.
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
    // A box test that spares distant drifts the work per column. Written as a negation, it also
    // turns away coordinates that are not numbers.
    if (!(p.x + carveRadius > drift.left() && p.x - carveRadius < drift.right() && p.y - carveRadius < base + drift.top
            && p.y + carveRadius > base - drift.bedDepth))
        return;
    float removed = 0;
    const int last = drift.nearestColumn(p.x + carveRadius);
    for (int c = drift.nearestColumn(p.x - carveRadius); c <= last; ++c) {
        const float dx = drift.columnX(c) - p.x;
        // The nearest column can lie just outside the circle, where the square root below would
        // get a negative number.
        if (!drift.visible[std::size_t(c)] || std::abs(dx) > carveRadius)
            continue;
        const float halfChord = std::sqrt(carveRadius * carveRadius - dx * dx);
        const float bed = drift.bedY(c);
        float& height = drift.heights[std::size_t(c)];
        if (p.y + halfChord > bed && bed + height > p.y - halfChord) {
            // Everything above the circle's lower edge goes, even snow higher than the circle, so
            // nothing is left hanging. With the pointer 12 above the bed and dx 6, the half chord
            // is 8 and 4 of the column stays.
            const float left = std::max(0.0F, (p.y - halfChord) - bed);
            if (left < height) {
                removed += SnowDrift::columnWidth * (height - left);
                height = left;
            }
        }
    }
    // The columns stay lowered, but so small a cut is neither offered, heaped nor thrown.
    if (!(removed > leastCarved))
        return;
    // The clamp keeps the hook from taking more than was cut or adding snow. Of 100 cut and 20
    // taken, 48 are heaped and 32 fly.
    const float taken = m_gather ? std::clamp(m_gather(removed, p, v), 0.0F, removed) : 0;
    const float rest = removed - taken;
    const float heap = heapShare * rest;
    // A velocity of (30, 40) counts as sideways, since 30 > 20. A pointer at rest does not, and
    // heaps half to each side.
    if (std::abs(v.x) > sideways * std::abs(v.y)) {
        drift.deposit(true, heap, p.x + (v.x > 0 ? heapDistance : -heapDistance));
    } else {
        drift.deposit(true, heap / 2, p.x - heapDistance);
        drift.deposit(true, heap / 2, p.x + heapDistance);
    }
    const float flying = rest - heap;
    if (flying > LooseSnow::leastLoose) {
        const Vec2 thrown{carveCarry * v.x, carveUp + carveUpPerSpeed * std::min(length(v), carveFastest)};
        m_loose.spawnGrains(0, flying, {p.x, p.y + carveLift}, thrown, carveSpread, carveJitter);
    }
}

void SnowCarver::cutWithBlade(const SnowBlade& blade)
{
    SnowDrift* drift = m_lying.ground().get();
    if (blade.onDock) {
        const auto dock = m_lying.ledges().find(LyingSnow::dockId);
        if (dock == m_lying.ledges().end())
            return;
        drift = dock->second.get();
    }
    // Stored before the checks below can return, so a blade that is still off the drift also sets
    // where the next sweep begins.
    const std::optional<SnowBlade> last = std::exchange(m_blade, blade);
    float back = blade.front - bladeThickness * blade.way;
    // A turn, or a change between Dock and ground, starts a new sweep. Otherwise the cut reaches
    // back to the last blade's rear: from 100 to 130 moving right, it covers 86 to 130.
    if (last && last->way == blade.way && last->onDock == blade.onDock) {
        const float swept = (blade.front - last->front) * blade.way;
        // However far: a blade down on this drift only drives on, and a frame of the desk that
        // came late (a busy machine) would otherwise leave the snow it drove over.
        if (swept > 0)
            back -= swept * blade.way;
    }
    const float left = drift->left();
    const float right = drift->right();
    if (!(std::max(blade.front, back) > left && right > std::min(blade.front, back)))
        return;
    const bool rightwards = blade.way > 0;
    const float end = rightwards ? right : left;
    // Measured along the drive, so it turns negative once the front has passed the drift's end.
    const float distance = (end - blade.front) * blade.way;

    const float removed = cutToBed(*drift, drift->nearestColumn(std::min(blade.front, back)),
        drift->nearestColumn(std::max(blade.front, back)), blade.leave);
    if (removed > leastCarved) {
        const float surface = drift->surfaceY(drift->nearestColumn(blade.front));
        float pushX = blade.front + pushAhead * blade.way;
        float heap = heapShare * removed;
        // Close to the end nothing is put back on the drift, and the whole heap goes on as loose
        // grains. Elsewhere only what `deposit` returns does.
        if (distance > pushAhead)
            heap = drift->deposit(true, heap, pushX);
        // Must follow the deposit, which needs the place on the drift; grains near the end start
        // beyond it instead.
        if (distance < endReach)
            pushX = rightwards ? std::max(pushX, right + pastEnd) : std::min(pushX, left - pastEnd);
        if (heap > LooseSnow::leastLoose)
            m_loose.spawnGrains(0, heap, {pushX, surface}, {blade.way * blade.speed, 0}, pushSpread, pushJitter);
        const float spray = (1 - heapShare) * removed;
        if (spray > LooseSnow::leastLoose) {
            const Vec2 base{blade.way * (spraySpeedFactor * blade.speed + sprayExtraSpeed),
                m_random.uniform(sprayLeastUp, sprayMostUp)};
            m_loose.spawnGrains(0, spray, {blade.front, surface + sprayLift}, base, spraySpread, sprayJitter);
        }
    }

    // Runs even when the blade cut next to nothing, and after the heap is laid, so fresh heaps are
    // packed too.
    packUnderBlade(*drift, blade);

    // Clears the last 6 points of the drift before the blade gets there and throws that snow over
    // the end in the direction of travel.
    if (distance < endReach) {
        const int endColumn = rightwards ? drift->columns() - 1 : 0;
        const float cut = cutToBed(*drift, drift->nearestColumn(end - pushAhead * blade.way), endColumn, blade.leave);
        if (cut > leastCarved)
            m_loose.throwClumps(
                cut, {end, drift->surfaceY(endColumn)}, rightwards ? 1 : -1, {endThrow * blade.speed * blade.way, 0});
    }
}

void SnowCarver::packUnderBlade(SnowDrift& drift, const SnowBlade& blade)
{
    const float limit = (blade.onDock ? packedDock : packedGround) * (m_lying.deeper() ? LyingSnow::deeperFactor : 1);
    const int from = drift.nearestColumn(blade.front);
    const int to = drift.nearestColumn(blade.front + endReach * blade.way);
    const int step = to >= from ? 1 : -1;
    float removed = 0;
    int lastCut = from;
    // The test sits at the bottom so that `to` is handled as well, in either direction and when it
    // equals `from`.
    for (int k = from;; k += step) {
        float& height = drift.heights[std::size_t(k)];
        if (height > limit) {
            removed += SnowDrift::columnWidth * (height - limit);
            height = limit;
            lastCut = k;
        }
        if (k == to)
            break;
    }
    if (!(removed > leastPacked))
        return;
    const float puffSize = blade.onDock ? packPuffDock : packPuffGround;
    // One puff for each full 40 square points and one more, so 100 asks for 3; `puffRoom` decides
    // how many are made. They rise from the farthest column that was packed.
    for (int i = m_loose.puffRoom(int(removed / areaPerPackPuff) + 1); i > 0; --i) {
        LooseSnow::Puff puff;
        puff.position = {drift.columnX(lastCut) + m_random.uniform(-packPuffSpread, packPuffSpread),
            drift.surfaceY(lastCut) + m_random.uniform(0, packPuffRise)};
        puff.velocity = {blade.way * m_random.uniform(packPuffLeastSpeed, packPuffMostSpeed),
            m_random.uniform(packPuffLeastUp, packPuffMostUp)};
        puff.size = m_random.uniform(packPuffLeastSize, packPuffMostSize) * puffSize;
        puff.alpha = m_random.uniform(packPuffLeastAlpha, packPuffMostAlpha);
        puff.life = m_random.uniform(packPuffLeastLife, packPuffMostLife);
        m_loose.addPuff(puff);
    }
}

} // namespace nivola::weather
