#pragma once

#include "platform/random.h"
#include "platform/vec2.h"
#include "weather/blow.h"
#include "weather/bounds.h"
#include "weather/layer.h"
#include "weather/snow_ledge.h"

#include <QRectF>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace nivola::weather {

// The rain over one screen: drops that follow the wind and a slow gust and splash on window
// tops (ledges), on the pointer and on the screen's bottom, the droplets and ripples they leave,
// the water ledges collect and lose, the rainbow, and the lightning with its scorch marks and
// smoke. It draws nothing; the renderer reads what it holds.
//
// Panel coordinates throughout: points, origin at the screen's bottom left, y up; seconds.
//
// The field has no lock of its own: every call is made under the lock of its screen's loop.
class RainField {
public:
    struct Drop {
        Vec2 position;
        Vec2 velocity;
        float width = 0; // thickness of the streak
        float alpha = 0;
        float drift = 0; // how strongly the drop follows the wind
        bool lands = false; // splashes on what it meets; false for the fast streaks
        bool dripping = false; // came off a ledge and falls under gravity
    };

    // Splash droplets, flung water and lightning sparks.
    struct Droplet {
        Vec2 position;
        Vec2 velocity;
        float width = 0;
        float alpha = 0;
        float floor = 0; // a falling droplet below this height is gone
        float age = 0;
        float glow = 0; // 0 water, 1 a lightning spark
    };

    struct Ripple {
        Vec2 center;
        float reach = 0; // the radius it grows to
        float alpha = 0;
        float life = 0;
        float age = 0;
    };

    // A window top (or the Dock) that rain lands on and water collects on.
    struct Ledge {
        std::uint32_t id = 0;
        QRectF frame; // the ledge is its top edge (maximum y)
        float cornerRadius = 0;
        std::vector<Bounds> blockers; // parts of the top covered by windows in front
        float water = 0;
        float dripAt = 0; // the water at which it drips next
    };

    struct Segment {
        Vec2 from;
        Vec2 to;
        float width = 0;
        float alpha = 0;
    };

    // One lightning event: a bolt, or a sheet flash without segments.
    struct Strike {
        std::vector<Segment> segments;
        std::vector<float> pulses; // seconds after the start at which the light flares, the first 0
        float strength = 0; // the sky's flash at full pulse
        float age = 0;
    };

    struct Crack {
        Vec2 from;
        Vec2 to;
        float width = 0;
    };

    // The glowing mark a directed strike leaves, smoking while it fades.
    struct Scorch {
        Vec2 center;
        float size = 0;
        std::vector<Crack> cracks;
        int puffs = 0; // smoke puffs emitted so far
        float age = 0;
    };

    struct Puff {
        Vec2 position;
        Vec2 velocity;
        float width = 0; // diameter at the start
        float grow = 0; // how much wider it gets over its life
        float life = 0;
        float age = 0;
    };

    // One line-shaped thing as the renderer draws it; `glow` picks its look (0 water, 1 bolt core
    // and spark, 2 bolt halo, 3 crack, 4 soot and smoke) and `heat` its colour for 3 and 4.
    struct Stroke {
        Vec2 head;
        Vec2 tail;
        float width = 0;
        float alpha = 0;
        float glow = 0;
        float heat = 0;
    };

    // The rainbow's arc: angles in radians from the x axis around `center`.
    struct Bow {
        Vec2 center;
        float radius = 0;
        float width = 0;
        float from = 0;
        float to = 0;
        float alpha = 0;
        float padding = 0;
    };

    static constexpr int mostDroplets = 2500;
    static constexpr int mostRipples = 600;
    static constexpr float mostWater = 40;
    static constexpr float dropletLife = 0.9F; // seconds

    // `share` 1 fills the sky with drops; 0 (the overlay for aimed lightning) leaves it empty.
    // `random` is the field's own source of chance.
    RainField(bool reduceMotion, float width, float height, float share, Random random);

    // One frame of `dt` seconds; a time that does not move forward does nothing. `pointer` in
    // panel coordinates, none while it is over another screen. Render thread.
    void update(std::optional<Vec2> pointer, float dt);
    // The ledges rain lands on now; `early` while the window list is unreliable after a
    // workspace change (vanished windows spill nothing), `dt` the time since the last hand-over.
    // Main thread.
    void setLedges(const std::vector<SnowLedge>& ledges, bool early, float dt);
    // Lightning aimed at `point`, whether or not natural lightning is on; `size` is how large the
    // struck thing is.
    void strike(Vec2 point, float size);

    void setDropShare(float share) { m_dropShare = share; }
    void setLightning(bool on) { m_lightning = on; }
    void setRainbow(bool on) { m_rainbow = on; }

    // The number of drops the field keeps for its share and size.
    int targetDrops() const;
    // How bright the sky flashes now: the brightest strike's strength at its current pulse.
    float flashLevel() const;
    // The rainbow's arc as drawn now; none while it is hidden.
    std::optional<Bow> bowUniform() const;
    // The strokes writeStrokes() writes.
    std::size_t strokeCount() const;
    // Drops, scorches (soot, then cracks), smoke, droplets and bolts (halo, then core per
    // segment), in that order.
    void writeStrokes(Stroke* destination) const;

    float width() const { return m_width; }
    float height() const { return m_height; }
    double clock() const { return m_clock; }
    float dropShare() const { return m_dropShare; }
    bool lightning() const { return m_lightning; }
    bool rainbow() const { return m_rainbow; }
    float rainbowShown() const { return m_rainbowShown; }
    float rainbowCenter() const { return m_rainbowCenter; }
    bool reduceMotion() const { return m_reduceMotion; }
    double nextStrike() const { return m_nextStrike; }
    const std::vector<Drop>& drops() const { return m_drops; }
    const std::vector<Droplet>& droplets() const { return m_droplets; }
    const std::vector<Ripple>& ripples() const { return m_ripples; }
    const std::vector<Ledge>& ledges() const { return m_ledges; }
    const std::vector<Strike>& strikes() const { return m_strikes; }
    const std::vector<Scorch>& scorches() const { return m_scorches; }
    const std::vector<Puff>& puffs() const { return m_puffs; }
    const Blow& blow() const { return m_blow; }

    // How bright `strike` is at its age, up to 1.
    static float pulseLevel(const Strike& strike);

private:
    friend struct RainFieldProbe; // tests place drops and state by hand

    // What a landing drop met: the pointer, a ledge or the ground.
    struct Hit {
        enum class Kind { pointer, ledge, ground };
        Vec2 point;
        Kind kind = Kind::ground;
        std::uint32_t ledge = 0;
    };
    // A ledge's top as the hit search reads it, highest first.
    struct Line {
        float top = 0;
        float left = 0; // where drops may land, inside the rounded corners
        float right = 0;
        std::size_t ledge = 0; // index in m_ledges
    };
    // A drop that may have met something or fallen out in this frame's move, and where it came
    // from.
    struct Candidate {
        Vec2 from;
        std::size_t drop = 0;
    };

    // The slow gust at the field's clock, points per second.
    float gust() const;
    // The wind the drops are pulled toward.
    float windX() const;

    void spawnDrop(float y);
    void sweepDrops(std::optional<Vec2> pointer, float dt);
    void stepDrops(std::optional<Vec2> point, float dt);
    std::optional<Hit> findHit(Vec2 from, Vec2 to, std::optional<Vec2> point) const;
    bool mayHit(Vec2 from, Vec2 to, std::optional<Vec2> point) const;
    // The screen's row of one point's height that `y` lies in, the top and bottom rows taking
    // everything beyond.
    // Branch-free (a NaN takes row 0): the drop loop asks this twice per drop.
    std::size_t rowOf(float y) const
    {
        return std::size_t(int(std::min(float(m_linesBelow.size() - 2), std::max(0.0F, y))));
    }
    void splash(const Drop& drop, const Hit& hit);
    void drip(const Ledge& ledge, float amount, float direction);
    void removeDrop(std::size_t index);
    void stepDroplets(float dt);
    void stepRipples(float dt);
    void stepRainbow(float dt);
    void topUp();
    void addRipple(const Ripple& ripple);
    void flingWater(const Ledge& ledge, float amount, Vec2 velocity);
    void spillLedge(const Ledge& ledge);
    void rebuildLines();
    Ledge* ledge(std::uint32_t id);

    // Lightning.
    void stepStrikes(float dt);
    void stepScorches(float dt);
    void strikeAtRandom();
    std::vector<float> naturalPulses();
    void makeBolt(const std::vector<float>& pulses, Vec2 start, Vec2 end);
    void impact(Vec2 point);
    std::vector<Crack> makeCracks(Vec2 center, float size);
    void emitPuff(const Scorch& scorch);
    // A midpoint-displacement line from `a` to `b`: 2^halvings + 1 points.
    std::vector<Vec2> jaggedLine(int halvings, Vec2 a, Vec2 b, float roughness);

    Random m_random; // first: the fields below draw from it as they are made
    float m_width;
    float m_height;
    float m_dropShare;
    bool m_lightning = true;
    bool m_rainbow = false;
    float m_rainbowShown = 0;
    float m_rainbowCenter;
    std::vector<Drop> m_drops;
    std::vector<Droplet> m_droplets;
    std::vector<Ripple> m_ripples;
    std::vector<Ledge> m_ledges; // in the order the ledges came
    std::vector<Ledge> m_spareLedges; // the next hand-over's list, kept for its capacity
    std::vector<Line> m_lines;
    // Per row of the screen (rowOf()), how many lines lie in the rows below it; one more entry
    // at the end for all of them.
    std::vector<std::uint32_t> m_linesBelow;
    std::vector<Candidate> m_candidates; // stepDrops()'s scratch, kept for its capacity
    double m_clock;
    float m_wind = 0; // windX() at the clock, for drops moved and made in this frame
    std::optional<Vec2> m_cursor; // the pointer at the previous frame
    float m_slow;
    bool m_reduceMotion;
    std::vector<Strike> m_strikes;
    double m_nextStrike = 0;
    std::vector<Scorch> m_scorches;
    std::vector<Puff> m_puffs;
    Blow m_blow;
};

static_assert(sizeof(RainField::Stroke) == 32);
static_assert(sizeof(RainField::Bow) == 32);

} // namespace nivola::weather
