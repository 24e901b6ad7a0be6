#pragma once

#include "platform/random.h"
#include "platform/vec2.h"
#include "weather/landing_grid.h"
#include "weather/layer.h"
#include "weather/snow_drift.h"
#include "weather/snow_flake.h"

#include <memory>
#include <optional>
#include <vector>

namespace nivola::weather {

class LyingSnow;
struct SnowClock;

// The falling flakes of one snow field. A flake is fixed at its birth and its position is a
// closed-form function of time, so stepping the flakes costs nothing per frame; every 0.05 s a
// landing check finds the flakes that will reach lying snow within the next 0.1 s, lands those
// whose time has come, removes those below the bottom edge and keeps the sky filled.
//
// Panel coordinates, times relative to an epoch of the field's clock that moves on now and
// then, so that they stay small; every call under the screen's loop lock.
class FallingFlakes {
public:
    // Where a flake will land, once the landing check has found it. Shares the drift, so a
    // landing stays valid when its ledge goes away meanwhile.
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

    // Fills the sky of a panel `width` x `height` with flakes for share 1; they land on the
    // snow of `lying`. `random` and `clock` are the field's; the flakes fall and sway slower
    // with `reduceMotion`.
    FallingFlakes(
        Random& random, SnowClock& clock, const LyingSnow& lying, bool reduceMotion, float width, float height);
    FallingFlakes(const FallingFlakes&) = delete;
    FallingFlakes& operator=(const FallingFlakes&) = delete;

    // Density factor: 380 flakes per million square points at 1.
    float flakeShare() const { return m_flakeShare; }
    // The flakes sway less, for a user who asked for less motion.
    bool reduceMotion() const { return m_reduceMotion; }
    void setFlakeShare(float share);
    // The number of flakes kept for the share and size.
    int targetFlakes() const;

    // Runs the landing check when 0.05 s of the clock have passed since the last. Every frame.
    void update();
    // The pointer at `pointer` moving at `velocity` pushes the flakes near it for `dt` seconds.
    void pushFlakes(Vec2 pointer, Vec2 velocity, float dt);

    const std::vector<SnowFlake>& flakes() const { return m_flakes; }
    // Parallel to flakes(): whether each may land, and where it will once that is known.
    const std::vector<bool>& settles() const { return m_settles; }
    const std::vector<std::optional<Landing>>& landings() const { return m_landings; }
    double epoch() const { return m_epoch; }
    Weather weather() const;
    // Where `flake` is at time `t` (clock - epoch) with the wind shift `wind` at that time.
    Vec2 position(const SnowFlake& flake, float t, float wind) const;
    // The same on a field `width` points wide.
    static Vec2 positionAt(const SnowFlake& flake, float t, float wind, float width);
    // How fast `flake` moves at time `t` in a wind of `breeze`, points per second.
    static Vec2 velocityAt(const SnowFlake& flake, float t, float breeze);

private:
    friend struct SnowFieldProbe; // tests place flakes by hand

    // A drift a falling flake may land on this check, with its extent.
    struct Target {
        std::shared_ptr<SnowDrift> drift;
        float left;
        float right;
        float low; // lowest bed
        float high; // highest snow surface
    };

    void addFlake(float top);
    void removeFlake(std::size_t index);
    void checkLandings();
    void shiftEpoch();
    void gatherTargets();
    void reachTarget(Target& target);
    void findLanding(std::size_t index, float now, float ahead, float windAhead, bool mayLand);
    void landFlake(std::size_t index);

    Random& m_random;
    SnowClock& m_clock;
    const LyingSnow& m_lying;
    const bool m_reduceMotion;
    const float m_width;
    const float m_height;
    const float m_perSpan; // 1 / the width of the band flakes wrap around in
    std::vector<SnowFlake> m_flakes;
    std::vector<bool> m_settles; // false for the big near flakes, which fall through
    std::vector<std::optional<Landing>> m_landings;
    float m_flakeShare = 1;
    double m_epoch; // clock value that flake times count from
    double m_checkedAt = -1; // clock of the last landing check

    // Scratch space of the landing check, kept across checks.
    std::vector<Target> m_targets;
    LandingGrid m_grid; // where the targets' snow lies
    float m_groundHigh = 0; // how high the ground's snow reaches
};

} // namespace nivola::weather
