#include "weather/lying_snow.h"

#include "weather/drag_lead.h"
#include "weather/layer.h"
#include "weather/loose_snow.h"
#include "weather/snow_clock.h"

#include <QRectF>
#include <algorithm>
#include <cmath>

namespace nivola::weather {

namespace {

// The ground's snow is this deep, a ledge's this deep, before deeper snow.
constexpr float groundSnowDepth = 40;
constexpr float baseLedgeDepth = 14;
// At most this many windows in front count as a drift's occluders.
constexpr std::size_t mostOccluders = 16;
// A reading this much newer than the last drag sample makes the drag's lead stale.
constexpr double staleDrag = 0.05;
// Drag samples older than this are forgotten; a drag's step is at most this long.
constexpr double dragMemory = 0.06;
constexpr double longestDragStep = 0.25;
// A drift counts as empty at or below this height.
constexpr float empty = 0.05F;

// A move faster than this (points per second) is a jump: the snow falls off at the new place.
constexpr float jumpSpeed = 6000;
constexpr float shortestMoveStep = 1.0F / 120;
// A move seen by a slow tick after a pause makes the snow catch up as if the window had been
// moving: only after this long at rest and with a tick this slow; the track starts this far
// behind.
constexpr double restBeforeCatchUp = 0.3;
constexpr float slowTick = 0.05F;
constexpr float catchUpLag = 0.12F;

// Shaking reaches its full strength this far above the agitation that starts it.
constexpr float shakeRange = 3;
// The snow's track follows the window with this smoothing time, shorter at full shake.
constexpr float smoothing = 0.12F;
constexpr float shakenSmoothing = 0.08F;
// Terms of the spring's decay factor, close to e^-x.
constexpr float springSecond = 0.48F;
constexpr float springThird = 0.235F;
// Agitation fades with this time constant; a reversal of swing raises it by the smaller of
// the two peaks over this.
constexpr float agitationFade = 0.3F;
constexpr float swingScale = 2500;
constexpr float stillAcceleration = 1;

// The snow on a moving window: gravity, the acceleration of the window at which the snow
// leaves the ledge, friction (kinetic and static), and how far it flies before it is gone.
constexpr float ledgeGravity = 2500;
constexpr float liftOff = 3500;
constexpr float restingLoad = 6000;
constexpr float kineticFriction = 2;
constexpr float staticFriction = 3;
constexpr float shakenGrip = 0.9F;
constexpr float thrownClear = 10;
// Snow sliding off an end becomes grains spread over this much, with this jitter.
constexpr Vec2 slideSpread{1, 2};
constexpr float slideJitter = 0.25F;

// The Dock's snow fades out in 0.15 s under the pointer and back in 0.5 s.
constexpr float dockFadeOut = 0.15F;
constexpr float dockFadeIn = 2;

// Settling happens this often, with at most this much time at once.
constexpr double settleInterval = 0.05;
constexpr double longestSettle = 0.25;
// Settling: snow above a floor sinks towards it with a time constant, and all snow melts
// slowly. Keep clear lowers the floors and shortens the time; deeper snow doubles the floors.
constexpr float usualGroundFloor = 8;
constexpr float usualLedgeFloor = 4;
constexpr float usualSinkTime = 17.647058F;
constexpr float clearGroundFloor = 3;
constexpr float clearLedgeFloor = 0;
constexpr float clearSinkTime = 8;
constexpr float meltRate = 0.034F;
constexpr float steepestSlope = 0.5F;
// The plough reads the ground's mean depth over the columns higher than this.
constexpr float countedDepth = 0.5F;

float sign(float value)
{
    return value > 0 ? 1.0F : (value < 0 ? -1.0F : 0.0F);
}

Vec2 ledgeOrigin(const QRectF& frame)
{
    return {float(frame.x()), float(frame.y() + frame.height())};
}

} // namespace

LyingSnow::LyingSnow(Random& random, const SnowClock& clock, float width)
    : m_random(random)
    , m_clock(clock)
    , m_width(width)
    , m_ground(makeDrift(false, 0, 0, width, groundSnowDepth, 0))
{
}

std::shared_ptr<SnowDrift> LyingSnow::makeDrift(
    bool opensAtEnds, float x, float y, float width, float depth, float radius)
{
    auto drift = std::make_shared<SnowDrift>(m_random, opensAtEnds, x, y, width, depth, radius);
    drift->serial = m_nextSerial++;
    return drift;
}

float LyingSnow::ledgeDepth() const
{
    return m_deeper ? baseLedgeDepth * deeperFactor : baseLedgeDepth;
}

void LyingSnow::setDeeper(bool deeper)
{
    if (deeper == m_deeper)
        return;
    m_deeper = deeper;
    const auto deepen = [](SnowDrift& drift, float depth) {
        if (drift.depth == depth)
            return;
        drift.depth = depth;
        drift.reshape();
    };
    deepen(*m_ground, deeper ? groundSnowDepth * deeperFactor : groundSnowDepth);
    for (const Drifts* drifts : {&m_ledges, &m_away}) {
        for (const auto& [id, drift] : *drifts)
            deepen(*drift, ledgeDepth());
    }
}

std::shared_ptr<SnowDrift> LyingSnow::findLedge(std::uint32_t id)
{
    if (const auto found = m_ledges.find(id); found != m_ledges.end())
        return found->second;
    if (auto kept = m_away.extract(id))
        return std::move(kept.mapped());
    return nullptr;
}

void LyingSnow::setLedges(const std::vector<SnowLedge>& ledges, bool early, float dt, LooseSnow& loose)
{
    m_seen.clear();
    for (const SnowLedge& ledge : ledges) {
        m_seen.push_back(ledge.id);
        if (ledge.id == dockId)
            m_dockGrowth = ledge.grows;
        const Vec2 origin = ledgeOrigin(ledge.frame);
        const auto width = float(ledge.frame.width());
        std::shared_ptr<SnowDrift> drift = findLedge(ledge.id);
        if (!drift) {
            drift = makeDrift(true, origin.x, origin.y, width, ledgeDepth(), float(ledge.cornerRadius));
            m_sizes[ledge.id] = ledge.frame.size();
        } else {
            const auto tracked = m_trackedAt.find(ledge.id);
            const bool dragNewer = tracked != m_trackedAt.end() && ledge.seenAt <= tracked->second;
            if (!dragNewer) {
                const double gap = ledge.seenAt - (tracked != m_trackedAt.end() ? tracked->second : 0);
                if (gap > staleDrag) {
                    drift->lead = {};
                    drift->moves.clear();
                }
                const auto size = m_sizes.find(ledge.id);
                const bool resized = size != m_sizes.end() && size->second != ledge.frame.size();
                moveLedge(*drift, resized, origin.x, origin.y, width, dt, loose);
                m_sizes[ledge.id] = ledge.frame.size();
            }
        }
        m_ledges[ledge.id] = drift;
        const auto radius = float(ledge.cornerRadius);
        if (drift->cornerRadius != radius || drift->room != ledge.room) {
            drift->cornerRadius = radius;
            drift->room = ledge.room;
            drift->reshape();
        }
        const std::size_t occluding = std::min(ledge.blockers.size(), mostOccluders);
        drift->occluders.assign(ledge.blockers.begin(), ledge.blockers.begin() + std::ptrdiff_t(occluding));
        drift->updateVisible(drift->occluders, m_width);
    }

    std::sort(m_seen.begin(), m_seen.end());
    for (auto entry = m_ledges.begin(); entry != m_ledges.end();) {
        const auto [id, drift] = *entry;
        if (std::binary_search(m_seen.begin(), m_seen.end(), id)) {
            ++entry;
            continue;
        }
        entry = m_ledges.erase(entry);
        m_sizes.erase(id);
        m_trackedAt.erase(id);
        if (early && id != dockId)
            m_away[id] = drift;
        else if (drift->top >= empty)
            loose.loosen(*drift, 0, 1, drift->velocity);
    }
    // Keep at most the limit, however many ledges vanished in one hand-over.
    while (m_away.size() > mostAway)
        m_away.erase(m_away.begin());
    rebuildLedgeList();
}

void LyingSnow::rebuildLedgeList()
{
    m_ledgeList.clear();
    for (const auto& [id, drift] : m_ledges)
        m_ledgeList.push_back(drift);
}

void LyingSnow::moveLedge(SnowDrift& drift, bool resized, float x, float top, float width, float dt, LooseSnow& loose)
{
    const float dx = x - drift.origin.x;
    if (SnowDrift::columnsFor(width) != drift.columns()) {
        const bool rightEdgeMoved = std::abs(dx) < 1;
        const float cut = drift.resize(rightEdgeMoved, width);
        if (cut > 0)
            loose.throwClumps(cut, {rightEdgeMoved ? x + width : x, top}, rightEdgeMoved ? 1 : -1, {});
    }
    const float dy = top - drift.origin.y;
    if (dx == 0 && dy == 0)
        return;
    const double lastMoved = drift.movedAt;
    drift.movedAt = m_clock.now;
    drift.origin = {x, top};
    if (resized) {
        drift.track = drift.origin;
        drift.velocity = {};
        return;
    }
    const float step = std::max(shortestMoveStep, dt);
    const Vec2 move{dx, dy};
    if (length(move) / step > jumpSpeed) {
        loose.loosen(drift, 0, 1, {});
        drift.velocity = {};
        drift.offset = {};
        drift.offsetVelocity = {};
        drift.track = drift.origin;
    } else if (m_clock.now - lastMoved > restBeforeCatchUp && dt > slowTick) {
        drift.velocity = move / step;
        drift.track = drift.origin - catchUpLag * drift.velocity;
    }
}

void LyingSnow::track(std::uint32_t id, const QRectF& frame, double time, double target, LooseSnow& loose)
{
    const auto found = m_ledges.find(id);
    if (found == m_ledges.end())
        return;
    SnowDrift& drift = *found->second;
    const Vec2 origin = ledgeOrigin(frame);
    const auto size = m_sizes.find(id);
    const bool sizeKnown = size != m_sizes.end();
    if (!(origin == drift.origin && sizeKnown && size->second == frame.size())) {
        const bool resized = sizeKnown && size->second != frame.size();
        const auto tracked = m_trackedAt.find(id);
        const double dt = std::min(tracked != m_trackedAt.end() ? time - tracked->second : 1 + time, longestDragStep);
        if (resized) {
            drift.moves.clear();
        } else {
            std::erase_if(drift.moves, [time](const SnowDrift::Move& move) { return time - move.time > dragMemory; });
            drift.moves.push_back({time, origin});
        }
        moveLedge(drift, resized, origin.x, origin.y, float(frame.width()), float(dt), loose);
        m_sizes[id] = frame.size();
        m_trackedAt[id] = time;
    }
    drift.lead = estimateLead(drift, time, target);
}

void LyingSnow::step(float dt, LooseSnow& loose)
{
    if (!(dt > 0))
        return;
    for (const std::shared_ptr<SnowDrift>& drift : m_ledgeList)
        stepLedge(*drift, dt, loose);
}

void LyingSnow::stepLedge(SnowDrift& drift, float dt, LooseSnow& loose)
{
    const float shake
        = m_shakeOff ? std::clamp((drift.agitation - SnowDrift::shakingAgitation) / shakeRange, 0.0F, 1.0F) : 0;

    // The track follows the window with a critically damped spring.
    const float omega = 2 / (smoothing - shakenSmoothing * shake);
    const float x = omega * dt;
    const float k = 1 / (1 + x + springSecond * x * x + springThird * x * x * x);
    const Vec2 behind = drift.track - drift.origin;
    const Vec2 change = (drift.velocity + omega * behind) * dt;
    const Vec2 oldVelocity = drift.velocity;
    drift.velocity = (drift.velocity - omega * change) * k;
    drift.track = drift.origin + (behind + change) * k;
    const Vec2 a = (drift.velocity - oldVelocity) / dt;
    agitate(drift, a, dt);

    if (drift.top <= empty) {
        drift.offset = {};
        drift.offsetVelocity = {};
        return;
    }

    // Vertically the snow jumps off a window pulled down faster than it can fall.
    const float pull = -ledgeGravity - a.y;
    if (drift.offset.y > 0 || (m_shakeOff && pull > liftOff)) {
        drift.offsetVelocity.y += pull * dt;
        drift.offset.y += dt * drift.offsetVelocity.y;
        if (drift.offset.y <= 0) {
            drift.offset.y = 0;
            drift.offsetVelocity.y = 0;
        }
    }
    const float load = drift.offset.y <= 0 ? std::max(0.0F, a.y + restingLoad) : 0;

    // Sideways it holds by dry friction until the window accelerates too hard.
    const float grip = (1 - shakenGrip * shake) * load;
    if (drift.offsetVelocity.x != 0 || staticFriction * grip < std::abs(a.x)) {
        const float s = drift.offsetVelocity.x != 0 ? sign(drift.offsetVelocity.x) : (a.x < 0 ? 1.0F : -1.0F);
        drift.offsetVelocity.x += (-a.x - kineticFriction * s * grip) * dt;
        if (grip > 0 && drift.offsetVelocity.x * s <= 0)
            drift.offsetVelocity.x = 0;
        drift.offset.x += dt * drift.offsetVelocity.x;
    }

    const Vec2 snowVelocity = drift.velocity + drift.offsetVelocity;
    slideByColumns(drift, snowVelocity, shake > 0, loose);

    if (drift.offset.y > thrownClear) {
        loose.loosen(drift, shake > 0 ? drift.serial : 0, 1, snowVelocity);
        drift.offset = {};
        drift.offsetVelocity = {};
    } else if (m_shakeOff && drift.agitation > SnowDrift::shakingAgitation) {
        loose.shakeSnowOff(drift, snowVelocity, dt);
    }
}

// Snow that has slid a whole column along its ledge moves by a column; the column that
// leaves the end falls as grains.
void LyingSnow::slideByColumns(SnowDrift& drift, Vec2 snowVelocity, bool shaking, LooseSnow& loose)
{
    const float columnWidth = SnowDrift::columnWidth;
    // Beyond a whole drift's length every further column dropped is empty.
    const float longest = columnWidth * float(drift.columns() + 1);
    if (std::abs(drift.offset.x) >= longest)
        drift.offset.x = std::fmod(drift.offset.x, columnWidth) + sign(drift.offset.x) * longest;
    while (std::abs(drift.offset.x) >= columnWidth) {
        const float step = drift.offset.x > 0 ? columnWidth : -columnWidth;
        drift.offset.x -= step;
        const SnowDrift::Dropped dropped = drift.shift(step > 0 ? 1 : -1);
        loose.spawnGrains(shaking ? drift.serial : 0, dropped.area, {dropped.point.x + step, dropped.point.y},
            snowVelocity, slideSpread, slideJitter);
    }
}

void LyingSnow::agitate(SnowDrift& drift, Vec2 acceleration, float dt)
{
    drift.agitation *= std::exp(-dt / agitationFade);
    const float magnitude = length(acceleration);
    if (magnitude <= stillAcceleration) {
        drift.swingPeak = std::max(drift.swingPeak, magnitude);
    } else if (dot(acceleration, drift.swingDirection) >= 0) {
        drift.swingPeak = std::max(drift.swingPeak, magnitude);
        if (drift.swingDirection == Vec2{})
            drift.swingDirection = acceleration / magnitude;
    } else {
        drift.agitation = std::max(drift.agitation, std::min(drift.swingPeak, drift.previousSwingPeak) / swingScale);
        drift.previousSwingPeak = drift.swingPeak;
        drift.swingPeak = magnitude;
        drift.swingDirection = acceleration / magnitude;
    }
}

void LyingSnow::fadeDockSnow(std::optional<Vec2> cursor, float dt)
{
    const auto found = m_ledges.find(dockId);
    if (found == m_ledges.end())
        return;
    SnowDrift& dock = *found->second;
    const float growth = m_dockGrowth;
    if (growth > 0 && cursor) {
        const float margin = dock.shown < 1 ? growth : 0;
        const float left = dock.left();
        if (cursor->x > left - margin && cursor->x < dock.right() + margin && cursor->y < dock.base() + margin) {
            dock.shown = std::max(0.0F, dock.shown - dt / dockFadeOut);
            return;
        }
    }
    dock.shown = std::min(1.0F, dock.shown + dockFadeIn * dt);
}

bool LyingSnow::settle(LooseSnow& loose)
{
    if (!(m_clock.now - m_settledAt >= settleInterval))
        return false;
    const auto dt = float(std::min(longestSettle, m_clock.now - m_settledAt));
    m_settledAt = m_clock.now;
    const float doubling = m_deeper ? deeperFactor : 1;
    const float groundFloor = m_keepClear ? clearGroundFloor : usualGroundFloor * doubling;
    const float ledgeFloor = m_keepClear ? clearLedgeFloor : usualLedgeFloor * doubling;
    const float sinkTime = m_keepClear ? clearSinkTime : usualSinkTime;
    settleDrift(*m_ground, groundFloor, sinkTime, dt, loose);
    for (const std::shared_ptr<SnowDrift>& drift : m_ledgeList)
        settleDrift(*drift, ledgeFloor, sinkTime, dt, loose);
    return true;
}

float LyingSnow::meanGroundDepth() const
{
    float sum = 0;
    int counted = 0;
    for (const float height : m_ground->heights) {
        if (height > countedDepth) {
            sum += height;
            ++counted;
        }
    }
    return counted > 0 ? sum / float(counted) : 0;
}

void LyingSnow::settleDrift(SnowDrift& drift, float floor, float sinkTime, float dt, LooseSnow& loose)
{
    if (drift.top > 0) {
        // Snow above the floor sinks towards it and all of it melts slowly; never below 0.
        const float perSink = 1 / sinkTime;
        for (float& height : drift.heights)
            height = std::max(0.0F, height - dt * (std::max(0.0F, height - floor) * perSink + meltRate));
    }
    drift.slump(steepestSlope);
    drift.fitRoom();
    const int last = drift.columns() - 1;
    if (drift.spill.left > drift.spillAt.left) {
        loose.throwClumps(drift.spill.left, {drift.left(), drift.surfaceY(0)}, -1, drift.velocity);
        drift.spill.left = 0;
        drift.spillAt.left = m_random.uniform(SnowDrift::spillLeast, SnowDrift::spillMost);
    }
    if (drift.spill.right > drift.spillAt.right) {
        loose.throwClumps(drift.spill.right, {drift.right(), drift.surfaceY(last)}, 1, drift.velocity);
        drift.spill.right = 0;
        drift.spillAt.right = m_random.uniform(SnowDrift::spillLeast, SnowDrift::spillMost);
    }
    drift.updateShape();
}

} // namespace nivola::weather
