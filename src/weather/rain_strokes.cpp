// The field as the renderer's line-shaped instances.

#include "weather/layer.h"
#include "weather/rain_field.h"

#include <algorithm>
#include <cmath>

namespace nivola::weather {

namespace {

enum StrokeLook { water = 0, bolt = 1, halo = 2, crack = 3, soot = 4 };

constexpr float streakPerSpeed = 0.022F; // a drop's streak is its travel in this long
constexpr float dropletStep = 0.016F; // a droplet's streak: about a sixtieth of a second's travel
constexpr float scorchFadeStart = 0.9F;
constexpr float scorchFade = 0.9F;
constexpr float crackCooling = 0.6F;
constexpr float haloWidth = 7;
// A round mark is a stroke of almost no length.
constexpr Vec2 speckStroke{0, 0.01F};

} // namespace

// Counts what writeStrokes writes, stroke for stroke: one for each drop, droplet and puff, one
// soot mark plus the cracks for a scorch, two for each segment of a strike. A change to either
// method needs the same change in the other.
std::size_t RainField::strokeCount() const
{
    std::size_t count = m_drops.size() + m_droplets.size() + m_puffs.size();
    for (const Scorch& scorch : m_scorches)
        count += scorch.cracks.size() + 1;
    for (const Strike& strike : m_strikes)
        count += 2 * strike.segments.size();
    return count;
}

// Writes exactly strokeCount() strokes with no bounds check, so `destination` must have room for
// them all.
void RainField::writeStrokes(Stroke* destination) const
{
    Stroke* out = destination;
    for (const Drop& drop : m_drops) {
        const float v = length(drop.velocity);
        // At speed 500 the streak is 11 long; a slow drop still gets one and a half times its
        // width.
        const float streak = std::max(streakPerSpeed * v, 1.5F * drop.width);
        // A drop at rest has no direction to divide out, so it is drawn as if moving straight
        // along negative y.
        const Vec2 back = v > 0 ? drop.velocity * (streak / v) : Vec2{0, -streak};
        *out++ = {drop.position, drop.position - back, drop.width, drop.alpha, water, 0};
    }
    for (const Scorch& scorch : m_scorches) {
        // Full until age 0.9, half at 1.35, gone at 1.8.
        const float fade = 1 - std::max(0.0F, (scorch.age - scorchFadeStart) / scorchFade);
        const float warm = std::min(1.0F, 6 * scorch.age);
        *out++ = {scorch.center + speckStroke, scorch.center, 0.7F * scorch.size, 0.35F * fade * warm, soot, 1};
        // Cracks cool sooner than they fade: at age 0.3 the heat is 0.5, at 0.6 it is 0.
        const float heat = std::max(0.0F, 1 - scorch.age / crackCooling);
        for (const Crack& c : scorch.cracks)
            *out++ = {c.to, c.from, c.width, 0.85F * fade, crack, heat};
    }
    for (const Puff& puff : m_puffs) {
        // Opacity climbs over the first fifth of the life, to 0.3 x 0.8 = 0.24, then sinks to 0 at
        // its end.
        const float t = puff.age / puff.life;
        *out++ = {puff.position + speckStroke, puff.position, puff.width + puff.grow * t,
            0.3F * std::min(1.0F, 5 * t) * (1 - t), soot, 0.15F};
    }
    for (const Droplet& droplet : m_droplets) {
        const float fade = 1 - std::min(1.0F, droplet.age / dropletLife);
        const Vec2 step = droplet.velocity * dropletStep;
        // A select, not a branch: which way it goes is down to chance.
        const bool streaks = length(step) > droplet.width;
        const Vec2 tail = droplet.position - Vec2{streaks ? step.x : speckStroke.x, streaks ? step.y : speckStroke.y};
        *out++ = {droplet.position, tail, droplet.width, droplet.alpha * fade, droplet.glow, 0};
    }
    for (const Strike& strike : m_strikes) {
        // One level for the whole strike, so the halo and bolt of every segment pulse together.
        const float level = pulseLevel(strike);
        for (const Segment& s : strike.segments) {
            *out++ = {s.to, s.from, haloWidth * s.width, 0.2F * level * s.alpha, halo, 0};
            *out++ = {s.to, s.from, s.width, level * s.alpha, bolt, 0};
        }
    }
}

} // namespace nivola::weather
