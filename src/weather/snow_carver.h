#pragma once

#include "platform/random.h"
#include "platform/vec2.h"
#include "weather/layer.h"
#include "weather/snow_blade.h"

#include <functional>
#include <optional>
#include <utility>

namespace nivola::weather {

class LooseSnow;
class LyingSnow;
struct SnowDrift;

// The pointer and the snowplough's blade cutting through the lying snow of one field: of what
// they cut, the desk objects may take some, some is heaped back beside the cut and the rest
// flies as loose snow.
//
// Panel coordinates, areas in square points, as in SnowField; every call under the screen's
// loop lock.
class SnowCarver {
public:
    // Offers carved-up snow to the desk objects; returns the area they took.
    using GatherHook = std::function<float(float area, Vec2 point, Vec2 velocity)>;

    // Cuts the snow of `lying` and throws what flies into `loose`. `random` is the field's.
    SnowCarver(Random& random, LyingSnow& lying, LooseSnow& loose);

    void setGather(GatherHook gather) { m_gather = std::move(gather); }

    // The pointer at `pointer` moving at `velocity` cuts through the ground's snow (when it is
    // shown) and that of every fully shown ledge.
    void carve(Vec2 pointer, Vec2 velocity);
    // The blade cuts the ground's snow, or the Dock's (none without a Dock), to a wavy bed,
    // pushes and sprays what it cut ahead and packs the snow ahead down. It cuts all it swept
    // since the last cut, so slow frames leave no ridges between the places it was seen.
    void cutWithBlade(const SnowBlade& blade);
    // The blade is gone: the next one starts a sweep of its own.
    void liftBlade() { m_blade.reset(); }

private:
    void carveDrift(SnowDrift& drift, Vec2 pointer, Vec2 velocity);
    void packUnderBlade(SnowDrift& drift, const SnowBlade& blade);

    Random& m_random;
    LyingSnow& m_lying;
    LooseSnow& m_loose;
    GatherHook m_gather;
    std::optional<SnowBlade> m_blade; // at the last cut
};

} // namespace nivola::weather
