#pragma once

#include "platform/random.h"
#include "platform/vec2.h"
#include "weather/layer.h"
#include "weather/snow_drift.h"
#include "weather/snow_ledge.h"

#include <QSizeF>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QRectF;

namespace nivola::weather {

class LooseSnow;
struct SnowClock;

// The snow lying on one screen: the ground along its bottom and a drift on every ledge it is
// handed (window tops, the Dock). It keeps the drifts as their ledges come, move, are dragged
// and go; lets their snow follow, slide off, fly off and be shaken off a moving window; settles
// and melts it; and fades the Dock's snow under the pointer. Snow that leaves a drift goes to
// the LooseSnow each call is given.
//
// Panel coordinates, areas in square points, as in SnowField; every call under the screen's
// loop lock.
class LyingSnow {
public:
    using Drifts = std::map<std::uint32_t, std::shared_ptr<SnowDrift>>;

    static constexpr std::uint32_t dockId = 0;
    static constexpr std::size_t mostAway = 100;
    // With deeper snow every drift is this many times as deep.
    static constexpr float deeperFactor = 2;

    // The bare ground of a panel `width` points wide and no ledges. `random` and `clock` are
    // the field's.
    LyingSnow(Random& random, const SnowClock& clock, float width);
    LyingSnow(const LyingSnow&) = delete;
    LyingSnow& operator=(const LyingSnow&) = delete;

    // Hands in the ledges snow can lie on now (SnowField::setLedges).
    void setLedges(const std::vector<SnowLedge>& ledges, bool early, float dt, LooseSnow& loose);
    // Follows the dragged window `id` (SnowField::track).
    void track(std::uint32_t id, const QRectF& frame, double time, double target, LooseSnow& loose);

    // One frame's parts, in the field's order:
    // Fades the Dock's snow while `cursor` is over the Dock, brings it back otherwise.
    void fadeDockSnow(std::optional<Vec2> cursor, float dt);
    // Moves the snow of every ledge's drift after its ledge by `dt` seconds.
    void step(float dt, LooseSnow& loose);
    // Lets the snow sink, melt, slump and spill off the ends, at most every 0.05 s of the
    // clock; returns whether it did.
    bool settle(LooseSnow& loose);

    // Whether snow lies on the ground.
    bool groundShown() const { return m_groundShown; }
    void setGroundShown(bool shown) { m_groundShown = shown; }
    // Keeps ledges nearly clear.
    bool keepClear() const { return m_keepClear; }
    void setKeepClear(bool clear) { m_keepClear = clear; }
    // Windows shaken hard lose their snow.
    bool shakeOff() const { return m_shakeOff; }
    void setShakeOff(bool shake) { m_shakeOff = shake; }
    // Doubles the depth of the ground and of every ledge's drift.
    bool deeper() const { return m_deeper; }
    void setDeeper(bool deeper);

    // The snow along the bottom of the screen, there as long as the lying snow.
    const std::shared_ptr<SnowDrift>& ground() const { return m_ground; }
    // The drift of every ledge handed in, by ledge id.
    const Drifts& ledges() const { return m_ledges; }
    // The same drifts in the order they are stepped and searched.
    const std::vector<std::shared_ptr<SnowDrift>>& ledgeList() const { return m_ledgeList; }
    // Drifts of ledges that vanished during an early hand-over, kept for their return.
    const Drifts& away() const { return m_away; }
    // How far the Dock grows under the pointer.
    float dockGrowth() const { return m_dockGrowth; }
    // Mean height of the ground's snow where it is more than a trace.
    float meanGroundDepth() const;

private:
    std::shared_ptr<SnowDrift> makeDrift(bool opensAtEnds, float x, float y, float width, float depth, float radius);
    float ledgeDepth() const;
    std::shared_ptr<SnowDrift> findLedge(std::uint32_t id);
    void rebuildLedgeList();
    void moveLedge(SnowDrift& drift, bool resized, float x, float top, float width, float dt, LooseSnow& loose);
    void stepLedge(SnowDrift& drift, float dt, LooseSnow& loose);
    void agitate(SnowDrift& drift, Vec2 acceleration, float dt);
    void slideByColumns(SnowDrift& drift, Vec2 snowVelocity, bool shaking, LooseSnow& loose);
    void settleDrift(SnowDrift& drift, float floor, float sinkTime, float dt, LooseSnow& loose);

    Random& m_random;
    const SnowClock& m_clock;
    const float m_width;
    std::uint32_t m_nextSerial = 1;
    std::shared_ptr<SnowDrift> m_ground;
    Drifts m_ledges;
    std::vector<std::shared_ptr<SnowDrift>> m_ledgeList;
    std::map<std::uint32_t, QSizeF> m_sizes; // last size seen of each ledge
    std::map<std::uint32_t, double> m_trackedAt; // media time each dragged ledge was last read
    Drifts m_away;
    double m_settledAt = 0; // clock of the last settling
    float m_dockGrowth = 0;
    bool m_groundShown = true;
    bool m_keepClear = false;
    bool m_shakeOff = true;
    bool m_deeper = false;
    std::vector<std::uint32_t> m_seen; // scratch space of the hand-over, kept across calls
};

} // namespace nivola::weather
