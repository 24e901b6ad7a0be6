#pragma once

#include "platform/random.h"
#include "platform/vec2.h"
#include "weather/blow.h"
#include "weather/landing_grid.h"
#include "weather/snow_blade.h"
#include "weather/snow_burst.h"
#include "weather/snow_drift.h"
#include "weather/snow_flake.h"
#include "weather/snow_surface.h"
#include "weather/sprite.h"

#include <QSizeF>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QRectF;

namespace nivola {

// The snow simulation of one screen: the falling flakes, the snow lying on the ground and on
// the surfaces it is handed (window tops, the Dock), and the loose snow in the air (grains,
// lumps, puffs). It draws nothing; the renderer reads what it holds.
//
// Panel coordinates throughout: points of the screen's weather panel, origin at its bottom
// left, y up. Times are seconds of the field's own clock. Amounts of snow are areas in square
// points.
//
// The field has no lock of its own: every call (the render thread's update() and track(), the
// main thread's setLedges() and setters, the renderer's reads) is made under the lock of its
// screen's loop. The hooks are called with that lock held.
class SnowField {
public:
    // A bit of loose snow in the air; a lump (lump > 0) splatters when it lands.
    struct Grain {
        Vec2 position;
        Vec2 velocity; // points per second
        float area = 0; // the snow it carries
        float size = 0; // diameter
        float lump = 0; // 0 for a grain, 0.05-1 for a lump (its look)
        std::uint32_t off = 0; // serial of a drift it must not land on again (0: none)
    };
    // A short-lived powder cloud that only shows.
    struct Puff {
        Vec2 position;
        Vec2 velocity;
        float size = 0;
        float alpha = 0;
        float life = 0; // seconds it lasts
        float age = 0; // seconds it has lasted
    };
    // Where a flake will land, once the landing check has found it. Shares the drift, so a
    // landing stays valid when its surface goes away meanwhile.
    struct Landing {
        std::shared_ptr<SnowDrift> drift;
        float x = 0;
    };
    // The flake shader's per-frame constants, laid out as the shader reads them.
    struct Weather {
        float now; // clock - epoch
        float wind; // the wind shift: how far breeze and wind have carried
        float breeze; // the wind speed now
        float span; // width of the band flakes wrap around in
        float margin; // how far that band reaches past each side of the panel
    };
    static_assert(sizeof(Weather) == 20);

    // Offers carved-up snow to the desk objects; returns the area they took.
    using GatherHook = std::function<float(float area, Vec2 point, Vec2 velocity)>;
    // Reports the ground's snow depth to the snowplough; returns its blade on this screen.
    using PloughHook = std::function<std::optional<SnowBlade>(float groundDepth)>;
    // Hands over the snow bursts queued for this screen.
    using BurstsHook = std::function<std::vector<SnowBurst>()>;

    using Drifts = std::map<std::uint32_t, std::shared_ptr<SnowDrift>>;

    static constexpr std::uint32_t kDockId = 0;
    static constexpr int kMostGrains = 3000;
    static constexpr int kMostPuffs = 1500;
    static constexpr std::size_t kMostAway = 100;

    // Fills the sky with flakes for share 1. `random` is the field's own source of chance.
    SnowField(bool reduceMotion, float width, float height, Random random);
    SnowField(const SnowField&) = delete;
    SnowField& operator=(const SnowField&) = delete;

    // Advances the whole field by `dt` seconds (at most 0.05; a time that does not move
    // forward advances nothing). `cursor` is the pointer in panel coordinates, none when it is
    // over another screen. Render thread, every frame.
    void update(std::optional<Vec2> cursor, float dt);
    // Follows the window `id` that the user drags: `frame` read at media time `time`, the frame
    // being drawn expected on screen at `target`. Render thread, every frame of a drag.
    void track(std::uint32_t id, const QRectF& frame, double time, double target);
    // Hands in the surfaces snow can lie on now (the Dock has id 0). `early` while the window
    // list is unreliable after a workspace change; `dt` the time since the last hand-over (at
    // most 0.25 s). Main thread, from the weather tick.
    void setLedges(const std::vector<SnowSurface>& surfaces, bool early, float dt);

    // Density factor: 380 flakes per million square points at 1.
    float flakeShare() const { return m_flakeShare; }
    void setFlakeShare(float share);
    // Whether snow lies on the bottom of the screen and is drawn.
    bool groundShown() const { return m_groundShown; }
    void setGroundShown(bool shown) { m_groundShown = shown; }
    // Keeps surfaces nearly clear.
    bool keepClear() const { return m_keepClear; }
    void setKeepClear(bool clear) { m_keepClear = clear; }
    // Windows shaken hard lose their snow.
    bool shakeOff() const { return m_shakeOff; }
    void setShakeOff(bool shake) { m_shakeOff = shake; }
    // Deeper snow: doubles the depth of the ground and of every surface's drift.
    bool deeper() const { return m_deeper; }
    void setDeeper(bool deeper);

    // The connection points to the desk objects, installed by the screen that owns the field.
    void setGather(GatherHook gather) { m_gather = std::move(gather); }
    void setPlough(PloughHook plough) { m_plough = std::move(plough); }
    void setBursts(BurstsHook bursts) { m_bursts = std::move(bursts); }

    // What the renderer reads each frame.
    float width() const { return m_width; }
    float height() const { return m_height; }
    const std::vector<SnowFlake>& flakes() const { return m_flakes; }
    Weather weather() const;
    const SnowDrift& ground() const { return *m_ground; }
    // The drifts of the current surfaces, in the order they are stepped and searched.
    const std::vector<std::shared_ptr<SnowDrift>>& ledgeList() const { return m_ledgeList; }
    // Grains (lumps included) and then puffs: as many Sprite records as this.
    std::size_t spriteCount() const { return m_grains.size() + m_puffs.size(); }
    void writeSprites(Sprite* destination) const;

    // The drift of every surface handed in, by surface id.
    const Drifts& ledges() const { return m_ledges; }
    // Drifts of surfaces that vanished during an early hand-over, kept for their return.
    const Drifts& away() const { return m_away; }
    // Parallel to flakes(): whether each may land, and where it will once that is known.
    const std::vector<bool>& settles() const { return m_settles; }
    const std::vector<std::optional<Landing>>& landings() const { return m_landings; }
    const std::vector<Grain>& grains() const { return m_grains; }
    const std::vector<Puff>& puffs() const { return m_puffs; }
    double clock() const { return m_clock; }
    double epoch() const { return m_epoch; }
    const Blow& blow() const { return m_blow; }
    // Mean height of the ground's snow, kept while the plough hook is installed.
    float groundDepth() const { return m_groundDepth; }
    float dockGrowth() const { return m_dockGrowth; }
    // The number of flakes the field keeps for its share and size.
    int targetFlakes() const;
    // Where `flake` is at time `t` (clock - epoch) with the wind shift `wind` at that time.
    Vec2 position(const SnowFlake& flake, float t, float wind) const;
    // The wind shift and the wind speed at the current clock (breeze plus blow).
    float windShift() const;
    float windSpeed() const;

private:
    friend struct SnowFieldProbe; // tests place flakes and loose snow by hand

    // The drifts a falling piece of snow may land on this pass, with their extent.
    struct Target {
        std::shared_ptr<SnowDrift> drift;
        float left;
        float right;
        float low; // lowest bed
        float high; // highest snow surface
    };

    // Only drifts shown more than this catch falling snow and grains.
    static constexpr float kCatchShown = 0.5F;
    // Agitation above this shakes snow off a surface.
    static constexpr float kShakingAgitation = 3;
    // Less snow than this is not worth a grain.
    static constexpr float kLeastLoose = 0.05F;
    // Puffs last this long.
    static constexpr float kPuffLeastLife = 0.45F;
    static constexpr float kPuffMostLife = 0.9F;
    static constexpr float kGroundDepth = 40;
    // A drift that catches grains this frame, with the heights between which its snow lies.
    struct Catcher {
        SnowDrift* drift;
        float low; // its lowest bed
        float high; // its highest snow surface, raised as grains land on it
    };
    static constexpr float kLedgeDepth = 14;
    // With deeper snow every drift is this many times as deep.
    static constexpr float kDeeperFactor = 2;

    // Flakes.
    void addFlake(float top);
    void removeFlake(std::size_t index);
    void checkLandings();
    void findLanding(std::size_t index, float now, float ahead, float windAhead, bool mayLand);
    void landFlake(std::size_t index);
    void shiftEpoch();
    void sweepCursor(std::optional<Vec2> cursor, float dt);
    void pushFlakes(Vec2 pointer, Vec2 velocity, float dt);
    void gatherTargets();
    void reachTarget(Target& target);

    // Surfaces and lying snow.
    std::shared_ptr<SnowDrift> makeDrift(bool opensAtEnds, float x, float y, float width, float depth, float radius);
    std::shared_ptr<SnowDrift> findLedge(std::uint32_t id);
    void rebuildLedgeList();
    void moveLedge(SnowDrift& drift, bool resized, float x, float top, float width, float dt);
    void stepLedge(SnowDrift& drift, float dt);
    void agitate(SnowDrift& drift, Vec2 acceleration, float dt);
    void slideByColumns(SnowDrift& drift, Vec2 snowVelocity, bool shaking);
    void fadeDockSnow(std::optional<Vec2> cursor, float dt);
    void settle(float dt);
    void settleDrift(SnowDrift& drift, float floor, float timeConstant, float dt);
    float ledgeDepth() const;

    // Loose snow.
    void spawnGrains(std::uint32_t off, float area, Vec2 point, Vec2 base, Vec2 spread, float jitter);
    void throwClump(std::uint32_t off, float area, Vec2 point, Vec2 velocity);
    void throwClumps(float area, Vec2 point, int direction, Vec2 velocity);
    void loosen(SnowDrift& drift, std::uint32_t off, float fraction, Vec2 velocity);
    void shakeSnowOff(SnowDrift& drift, Vec2 velocity, float dt);
    // Snow thrown in from outside.
    void throwBurst(const SnowBurst& burst);
    void carve(Vec2 pointer, Vec2 velocity);
    void carveDrift(SnowDrift& drift, Vec2 pointer, Vec2 velocity);
    void cutWithBlade(const SnowBlade& blade);
    void packUnderBlade(SnowDrift& drift, const SnowBlade& blade);
    void stepGrains(float dt);
    void gatherCatchers();
    Catcher* grainLanding(const Grain& grain, float previousY);
    void landGrain(SnowDrift& drift, const Grain& grain);
    void landLump(SnowDrift& drift, const Grain& grain);
    void stepPuffs(float dt);
    void addPuff(const Puff& puff);
    int puffRoom(int wanted) const;
    void addToGround(float area, float x);

    const float m_width;
    const float m_height;
    Random m_random;
    std::uint32_t m_nextSerial = 1;
    std::shared_ptr<SnowDrift> m_ground;
    Drifts m_ledges;
    std::vector<std::shared_ptr<SnowDrift>> m_ledgeList;
    std::map<std::uint32_t, QSizeF> m_sizes; // last size seen of each surface
    std::map<std::uint32_t, double> m_trackedAt; // media time each dragged surface was last read
    Drifts m_away;
    std::vector<SnowFlake> m_flakes;
    std::vector<bool> m_settles; // false for the big near flakes, which fall through
    std::vector<std::optional<Landing>> m_landings;
    float m_flakeShare = 1;
    double m_epoch; // clock value that flake times count from
    double m_checkedAt = -1; // clock of the last landing check
    std::vector<Grain> m_grains;
    std::vector<Puff> m_puffs;
    double m_clock; // starts at a random value so that screens do not move in step
    Blow m_blow;
    double m_settledAt = 0;
    std::optional<Vec2> m_cursor; // pointer position at the previous step
    const bool m_reduceMotion;
    GatherHook m_gather;
    PloughHook m_plough;
    BurstsHook m_bursts;
    float m_groundDepth = 0;
    bool m_groundShown = true;
    bool m_keepClear = false;
    bool m_shakeOff = true;
    bool m_deeper = false;
    float m_dockGrowth = 0;

    // Scratch space of the passes, kept across frames.
    std::vector<std::uint32_t> m_seen;
    std::vector<Target> m_targets;
    LandingGrid m_grid; // where the targets' snow lies
    const float m_perSpan; // 1 / the width of the band flakes wrap around in
    std::vector<Catcher> m_catchers; // the drifts that catch grains this frame
    // For each column of the grid, the first 64 catchers over it, as bits.
    std::array<std::uint64_t, LandingGrid::kColumns> m_catcherColumns{};
    float m_groundHigh = 0; // how high the ground's snow reaches
};

} // namespace nivola
