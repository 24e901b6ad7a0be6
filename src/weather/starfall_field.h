#pragma once

#include "platform/random.h"
#include "platform/vec2.h"
#include "weather/blow.h"
#include "weather/bounds.h"
#include "weather/layer.h"
#include "weather/snow_ledge.h"
#include "weather/starfall_records.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace nivola::weather {

// The starfall simulation of one screen: small four-pointed stars drifting down, twinkling,
// settling on window tops, the Dock and the bottom of the screen and fading there; meteors from
// one side of the sky (the field's radiant), some aimed at a window top or the ground where they
// burst into a flash and sparks, bright ones shedding sparks and ending in a flash; and the
// sparks themselves, which fly, fall and fade. A fast pointer pushes the falling stars.
//
// Panel coordinates throughout: points of the screen, origin at its bottom left, y up; times in
// seconds of the field's own clock. The field has no lock of its own: every call is made under
// the lock of its screen's loop.
class StarfallField {
public:
    // The bottom of the screen: not a ledge, but where stars rest and meteors strike
    // when nothing higher is in the way.
    static constexpr std::uint32_t groundId = std::numeric_limits<std::uint32_t>::max();
    static constexpr float groundY = 3;
    // Meteor radiants: down to the right and down to the left, radians.
    static constexpr float rightRadiant = -0.6F;
    static constexpr float leftRadiant = -2.55F;
    // Sparks stop being shed once this many exist; bursts stop adding sparks at this many.
    static constexpr int mostTrailSparks = 400;
    static constexpr int mostBurstSparks = 500;
    // New falling stars per frame at most.
    static constexpr int mostNewStars = 3;

    struct Meteor {
        Vec2 head; // the bright front end
        Vec2 velocity;
        float length = 0; // full length of the streak
        float width = 0;
        float brightness = 0; // 0 to 1
        float life = 0;
        float age = 0;
        bool bright = false; // sheds sparks and ends in a flash
        float hue = 0; // 0 blue-white, 0.5 to 1 lavender to pink
        float sparkedAt = 0; // the age at which it last shed sparks
        std::optional<float> hitAt; // the age at which it struck something; none while free
    };

    struct Rest {
        std::uint32_t on = groundId; // the ledge it lies on
        float along = 0; // distance from the ledge's left edge
        double until = 0; // clock time at which the star is gone
    };

    struct Star {
        Vec2 position;
        Vec2 velocity;
        float fall = 0; // falling speed
        float size = 0; // reach of the points
        float angle = 0;
        float spin = 0; // radians per second
        float twinkle = 0; // phase, radians
        float twinkleRate = 0; // radians per second
        float alpha = 0;
        float hue = 0; // 0 white, 0.5 warm, 1 cool blue
        std::optional<Rest> rest; // none while falling
    };

    struct Spark {
        Vec2 position;
        Vec2 velocity;
        float life = 0;
        float age = 0;
        float size = 0;
        float gravity = 0; // points per second squared
        float hue = 0;
        bool flash = false; // swells and fades in place rather than flying
    };

    // A ledge as the field keeps it: a window top or the Dock.
    struct Ledge {
        std::uint32_t id = 0;
        Bounds frame; // its top edge is the ledge
        float cornerRadius = 0;
        std::vector<Bounds> blockers; // parts of windows in front of the ledge
    };

    // Fills the screen with stars for share 1. `random` is the field's own source of chance.
    StarfallField(bool reduceMotion, float width, float height, Random random);
    StarfallField(const StarfallField&) = delete;
    StarfallField& operator=(const StarfallField&) = delete;

    // Density share: the number of stars and the pace of meteors follow it from the next frame.
    float share() const { return m_share; }
    void setShare(float share) { m_share = share; }
    // Advances the field by `dt` seconds (nothing when dt is not positive). `cursor` is the pointer
    // in panel coordinates, none while it is over another screen. Render thread, every frame.
    void update(std::optional<Vec2> cursor, float dt);
    // Hands in the ledges stars and meteors can land on now. Stars resting on a ledge that is
    // gone fall on from where they lie. Main thread, from the weather tick.
    void setLedges(const std::vector<SnowLedge>& ledges);

    // One record per star and then one per spark: room for stars().size() + sparks().size().
    void writeStars(starfallGpu::Star* destination) const;
    // One record per meteor.
    void writeTrails(starfallGpu::Trail* destination) const;

    float width() const { return m_width; }
    float height() const { return m_height; }
    const std::vector<Meteor>& meteors() const { return m_meteors; }
    const std::vector<Star>& stars() const { return m_stars; }
    const std::vector<Spark>& sparks() const { return m_sparks; }
    // The ledges last handed in, each id once, in the order they came.
    const std::vector<Ledge>& ledges() const { return m_ledges; }
    // The ledge `id`; null when it is not among them.
    const Ledge* ledge(std::uint32_t id) const;
    double clock() const { return m_clock; }
    double nextMeteor() const { return m_nextMeteor; }
    float radiant() const { return m_radiant; }
    float slow() const { return m_slow; }
    const Blow& blow() const { return m_blow; }
    // The number of falling stars the field keeps for its share and size.
    int wantedStars() const;

private:
    friend struct StarfallFieldProbe; // tests launch meteors and place stars by hand

    void makeStar(float y);
    void launchMeteor();
    void aimMeteor();
    void addMeteor(Vec2 head, Vec2 velocity, float length, bool bright, float width, float brightness, float life);
    void stepMeteors(float dt);
    void shedSparks(const Meteor& meteor);
    std::optional<Vec2> findLanding(Vec2 from, Vec2 to) const;
    void burst(Vec2 point, Vec2 velocity, bool bright);
    void stepStars(std::optional<Vec2> cursor, std::optional<Vec2> velocity, float dt);
    // Whether a falling star stays on screen; false when it is to be removed.
    bool moveStar(
        Star& star, float twinkle, std::optional<Vec2> cursor, std::optional<Vec2> push, float dt, float ease);
    void landStar(Star& star, Vec2 hit, float twinkle);
    void stepSparks(float dt);
    float meteorHue();

    const float m_width;
    const float m_height;
    Random m_random;
    float m_share = 1;
    std::vector<Meteor> m_meteors;
    std::vector<Star> m_stars;
    std::vector<Spark> m_sparks;
    std::vector<Ledge> m_ledges;
    double m_clock = 0;
    double m_nextMeteor = 0;
    std::optional<Vec2> m_cursor; // pointer position at the previous update
    float m_radiant;
    float m_slow;
    Blow m_blow{1};
    std::vector<Vec2> m_targets; // an aimed meteor's choice, kept for its room
    // The ledges from the highest top down (equal tops in the order handed in), for the landing
    // search that every falling star makes every frame.
    struct ByTop {
        float top = 0;
        std::uint32_t index = 0; // into m_ledges
    };
    std::vector<ByTop> m_byTop;
};

} // namespace nivola::weather
