#pragma once

#include "platform/random.h"
#include "platform/vec2.h"
#include "weather/landing_grid.h"
#include "weather/layer.h"
#include "weather/snow_burst.h"
#include "weather/snow_drift.h"
#include "weather/sprite.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace nivola::weather {

struct SnowClock;

// The loose snow of one snow field in the air: grains that carry snow and land on the drifts
// again, lumps that splatter when they land, and puffs of powder that only show. It takes snow
// thrown loose from the drifts and from outside, and moves it until it lands or leaves.
//
// Panel coordinates, areas in square points, as in SnowField; every call under the screen's
// loop lock.
class LooseSnow {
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

    static constexpr int mostGrains = 3000;
    static constexpr int mostPuffs = 1500;
    // Less snow than this is not worth a grain.
    static constexpr float leastLoose = 0.05F;

    // Loose snow over a panel `width` points wide; what finds no room in the air goes straight
    // to `ground`. `random` and `clock` are the field's.
    LooseSnow(Random& random, const SnowClock& clock, float width, SnowDrift& ground);
    LooseSnow(const LooseSnow&) = delete;
    LooseSnow& operator=(const LooseSnow&) = delete;

    // The ways snow is thrown loose; `off` is the serial of a drift the snow must not land on
    // again (0: none).
    // Grains carrying `area` from around `point` (`spread` sideways either way and upwards),
    // moving at `base` give or take `jitter` of it.
    void spawnGrains(std::uint32_t off, float area, Vec2 point, Vec2 base, Vec2 spread, float jitter);
    // One clump: lumps when it is big enough, else grains.
    void throwClump(std::uint32_t off, float area, Vec2 point, Vec2 velocity);
    // One to three clumps off a drift's end, thrown outwards in `direction` (-1 left, +1 right).
    void throwClumps(float area, Vec2 point, int direction, Vec2 velocity);
    // Takes `fraction` of the snow of every column of `drift` into the air.
    void loosen(SnowDrift& drift, std::uint32_t off, float fraction, Vec2 velocity);
    // Shakes snow off random columns of a drift agitated above SnowDrift::shakingAgitation,
    // the more the harder it shakes.
    void shakeSnowOff(SnowDrift& drift, Vec2 velocity, float dt);
    // Snow a desk object throws into the air: clumps and puffs.
    void throwBurst(const SnowBurst& burst);
    // How many of `wanted` puffs still fit; addPuff makes none beyond the limit.
    int puffRoom(int wanted) const;
    void addPuff(const Puff& puff);

    // Moves the grains by `dt` seconds and lands those that reach snow: on `drifts` (the
    // ledges' drifts, searched in this order) or, when `groundShown`, on the ground.
    void stepGrains(float dt, const std::vector<std::shared_ptr<SnowDrift>>& drifts, bool groundShown);
    void stepPuffs(float dt);

    const std::vector<Grain>& grains() const { return m_grains; }
    const std::vector<Puff>& puffs() const { return m_puffs; }
    // Grains (lumps included) and then puffs: as many Sprite records as this.
    std::size_t spriteCount() const { return m_grains.size() + m_puffs.size(); }
    void writeSprites(Sprite* destination) const;

private:
    friend struct SnowFieldProbe; // tests place loose snow by hand

    // A drift that catches grains this frame, with the heights between which its snow lies.
    struct Catcher {
        SnowDrift* drift;
        float low; // its lowest bed
        float high; // its highest snow surface, raised as grains land on it
    };

    void gatherCatchers(const std::vector<std::shared_ptr<SnowDrift>>& drifts);
    Catcher* grainLanding(const Grain& grain, float previousY);
    void landGrain(SnowDrift& drift, const Grain& grain);
    void landLump(SnowDrift& drift, const Grain& lump);
    void addToGround(float area, float x);

    Random& m_random;
    const SnowClock& m_clock;
    const float m_width;
    SnowDrift& m_ground;
    std::vector<Grain> m_grains;
    std::vector<Puff> m_puffs;

    // Scratch space of the grains' step, kept across frames.
    std::vector<Catcher> m_catchers; // the drifts that catch grains this frame
    const GridColumns m_columns; // which columns of the panel a drift or a grain lies over
    // For each grid column, the first 64 catchers over it, as bits.
    std::array<std::uint64_t, GridColumns::columnCount> m_catcherColumns{};
};

} // namespace nivola::weather
