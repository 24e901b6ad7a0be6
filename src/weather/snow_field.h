#pragma once

#include "platform/random.h"
#include "platform/vec2.h"
#include "weather/falling_flakes.h"
#include "weather/layer.h"
#include "weather/loose_snow.h"
#include "weather/lying_snow.h"
#include "weather/snow_blade.h"
#include "weather/snow_burst.h"
#include "weather/snow_carver.h"
#include "weather/snow_clock.h"
#include "weather/snow_drift.h"
#include "weather/snow_flake.h"
#include "weather/snow_ledge.h"
#include "weather/sprite.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QRectF;

namespace nivola::weather {

// The snow simulation of one screen: the falling flakes, the snow lying on the ground and on
// the ledges it is handed (window tops, the Dock), and the loose snow in the air (grains,
// lumps, puffs). It draws nothing; the renderer reads what it holds. Each of those is a part of
// its own; the field owns them, runs them in one frame's order and is what the rest of the
// program sees.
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
    using Grain = LooseSnow::Grain;
    using Puff = LooseSnow::Puff;
    using Landing = FallingFlakes::Landing;
    using Weather = FallingFlakes::Weather;
    using Drifts = LyingSnow::Drifts;

    // Offers carved-up snow to the desk objects; returns the area they took.
    using GatherHook = SnowCarver::GatherHook;
    // Reports the ground's snow depth to the snowplough; returns its blade on this screen.
    using PloughHook = std::function<std::optional<SnowBlade>(float groundDepth)>;
    // Hands over the snow bursts queued for this screen.
    using BurstsHook = std::function<std::vector<SnowBurst>()>;

    static constexpr std::uint32_t dockId = LyingSnow::dockId;
    static constexpr int mostGrains = LooseSnow::mostGrains;
    static constexpr int mostPuffs = LooseSnow::mostPuffs;
    static constexpr std::size_t mostAway = LyingSnow::mostAway;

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
    void track(std::uint32_t id, const QRectF& frame, double time, double target)
    {
        m_lying.track(id, frame, time, target, m_loose);
    }
    // Hands in the ledges snow can lie on now (the Dock has id 0). `early` while the window
    // list is unreliable after a workspace change; `dt` the time since the last hand-over (at
    // most 0.25 s). Main thread, from the weather tick.
    void setLedges(const std::vector<SnowLedge>& ledges, bool early, float dt)
    {
        m_lying.setLedges(ledges, early, dt, m_loose);
    }

    // Density factor: 380 flakes per million square points at 1.
    float flakeShare() const { return m_falling.flakeShare(); }
    bool reduceMotion() const { return m_falling.reduceMotion(); }
    void setFlakeShare(float share) { m_falling.setFlakeShare(share); }
    // Whether snow lies on the bottom of the screen and is drawn.
    bool groundShown() const { return m_lying.groundShown(); }
    void setGroundShown(bool shown) { m_lying.setGroundShown(shown); }
    // Keeps ledges nearly clear.
    bool keepClear() const { return m_lying.keepClear(); }
    void setKeepClear(bool clear) { m_lying.setKeepClear(clear); }
    // Windows shaken hard lose their snow.
    bool shakeOff() const { return m_lying.shakeOff(); }
    void setShakeOff(bool shake) { m_lying.setShakeOff(shake); }
    // Deeper snow: doubles the depth of the ground and of every ledge's drift.
    bool deeper() const { return m_lying.deeper(); }
    void setDeeper(bool deeper) { m_lying.setDeeper(deeper); }

    // The connection points to the desk objects, installed by the screen that owns the field.
    void setGather(GatherHook gather) { m_carver.setGather(std::move(gather)); }
    void setPlough(PloughHook plough) { m_plough = std::move(plough); }
    void setBursts(BurstsHook bursts) { m_bursts = std::move(bursts); }

    // What the renderer reads each frame.
    float width() const { return m_width; }
    float height() const { return m_height; }
    const std::vector<SnowFlake>& flakes() const { return m_falling.flakes(); }
    Weather weather() const { return m_falling.weather(); }
    const SnowDrift& ground() const { return *m_lying.ground(); }
    // The drifts of the current ledges, in the order they are stepped and searched.
    const std::vector<std::shared_ptr<SnowDrift>>& ledgeList() const { return m_lying.ledgeList(); }
    // Grains (lumps included) and then puffs: as many Sprite records as this.
    std::size_t spriteCount() const { return m_loose.spriteCount(); }
    void writeSprites(Sprite* destination) const { m_loose.writeSprites(destination); }

    // The drift of every ledge handed in, by ledge id.
    const Drifts& ledges() const { return m_lying.ledges(); }
    // Drifts of ledges that vanished during an early hand-over, kept for their return.
    const Drifts& away() const { return m_lying.away(); }
    // Parallel to flakes(): whether each may land, and where it will once that is known.
    const std::vector<bool>& settles() const { return m_falling.settles(); }
    const std::vector<std::optional<Landing>>& landings() const { return m_falling.landings(); }
    const std::vector<Grain>& grains() const { return m_loose.grains(); }
    const std::vector<Puff>& puffs() const { return m_loose.puffs(); }
    double clock() const { return m_clock.now; }
    double epoch() const { return m_falling.epoch(); }
    const Blow& blow() const { return m_clock.blow; }
    // Mean height of the ground's snow, kept while the plough hook is installed.
    float groundDepth() const { return m_groundDepth; }
    float dockGrowth() const { return m_lying.dockGrowth(); }
    // The number of flakes the field keeps for its share and size.
    int targetFlakes() const { return m_falling.targetFlakes(); }
    // Where `flake` is at time `t` (clock - epoch) with the wind shift `wind` at that time.
    Vec2 position(const SnowFlake& flake, float t, float wind) const { return m_falling.position(flake, t, wind); }
    // The wind shift and the wind speed at the current clock (breeze plus blow).
    float windShift() const { return m_clock.windShift(); }
    float windSpeed() const { return m_clock.windSpeed(); }

private:
    friend struct SnowFieldProbe; // tests place flakes and loose snow by hand

    void sweepCursor(std::optional<Vec2> cursor, float dt);

    const float m_width;
    const float m_height;
    Random m_random; // shared by the parts, drawn from in the order they run
    SnowClock m_clock;
    LyingSnow m_lying;
    LooseSnow m_loose;
    SnowCarver m_carver;
    FallingFlakes m_falling;
    std::optional<Vec2> m_cursor; // pointer position at the previous step
    PloughHook m_plough;
    BurstsHook m_bursts;
    float m_groundDepth = 0;
};

} // namespace nivola::weather
