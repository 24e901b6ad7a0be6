#pragma once

#include "platform/random.h"
#include "platform/vec2.h"
#include "weather/blow.h"
#include "weather/bounds.h"
#include "weather/layer.h"
#include "weather/sakura_sprite.h"
#include "weather/snow_ledge.h"

#include <QRectF>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace nivola::weather {

// The cherry petals or autumn leaves of one screen: they fall from above, flutter, turn over and
// drift in a gusty breeze plus the wind, come to rest on window tops, the Dock and the bottom of
// the screen, lie a while and fade. A fast pointer pushes flying ones and flicks resting ones
// back up; a window that is thrown, narrowed or closed sends its petals off. A few near ones
// (large, blurred, fast) never land.
//
// Panel coordinates: points, origin at the screen's bottom left, y up; seconds. The field has
// no lock of its own: every call is made under its screen's loop lock.
class SakuraField {
public:
    enum class Kind { petals, leaves };

    // The id of the bottom of the screen, which is never one of the ledges.
    static constexpr std::uint32_t bottomId = std::numeric_limits<std::uint32_t>::max();
    // Petals lying on the bottom rest at this height.
    static constexpr float bottomY = 2;

    struct Rest {
        std::uint32_t on = bottomId; // the ledge it lies on
        float along = 0; // from the ledge's left edge to the centre, points
        float flip = 0; // signed apparent width it lies with; negative shows the back
        double until = 0; // clock time its rest ends
    };

    // One petal or leaf, flying or resting.
    struct Petal {
        Vec2 position;
        Vec2 velocity;
        float size = 0; // half-length, points
        float angle = 0; // in the screen's plane, radians
        float spin = 0; // radians per second
        float tumble = 0; // phase of the turn-over about the long axis, radians
        float tumbleRate = 0;
        float sway = 0; // amplitude of the side-to-side swing, points per second
        float swayPhase = 0;
        float swayRate = 0;
        float fall = 0; // falling speed when flat, points per second
        float drift = 0; // how strongly breeze and wind carry it
        float alpha = 0;
        float soft = 0; // blur; only near ones have it
        float tint = 0; // colour choice 0-1
        float shape = 0; // 0 cherry petal, 1 maple leaf, 2 plain leaf
        bool lands = true; // false for near ones
        std::optional<Rest> rest; // none while flying
        // cos(tumble) as the last step worked it out, for the tumble it was worked out for: the
        // sprites reuse it rather than pay for the cosine again.
        float flip = 1;
        float flipOf = std::numeric_limits<float>::quiet_NaN();
    };

    // A ledge petals can land on: the top edge of `frame`.
    struct Ledge {
        std::uint32_t id = 0;
        QRectF frame;
        float cornerRadius = 0;
        std::vector<Bounds> blockers; // parts of windows in front of the top
    };

    // Fills the screen with as many as share 1 asks for, at random heights.
    SakuraField(Kind kind, bool reduceMotion, float width, float height, Random random);

    // Advances the field by `dt` seconds (nothing when it is not positive); `cursor` is the
    // pointer, none while it is on another screen. Render thread, every frame.
    void update(std::optional<Vec2> cursor, float dt);
    // The window tops and the Dock now; `early` while the window list is unreliable after a
    // workspace change; `dt` the time since the last hand-over. Main-thread tick.
    void setLedges(const std::vector<SnowLedge>& ledges, bool early, float dt);
    // One record per petal, in list order, into room for petals().size() of them.
    void writeSprites(SakuraSprite* destination) const;

    // Density factor, 1 at first; the flying count follows it through spawning and falling out.
    float petalShare() const { return m_petalShare; }
    void setPetalShare(float share) { m_petalShare = share; }
    // How many flying petals the share and the size ask for.
    int targetCount() const;

    Kind kind() const { return m_kind; }
    float width() const { return m_width; }
    float height() const { return m_height; }
    float slow() const { return m_slow; }
    double clock() const { return m_clock; }
    const Blow& blow() const { return m_blow; }
    const std::vector<Petal>& petals() const { return m_petals; }
    // The ledges last handed in, in hand-over order.
    const std::vector<Ledge>& ledges() const { return m_ledges; }
    const Ledge* ledge(std::uint32_t id) const;

private:
    friend struct SakuraFieldProbe; // tests place petals by hand

    struct Hit {
        Vec2 point;
        std::uint32_t on = bottomId;
    };
    // Where a ledge's top takes landings: its top, and its ends short of the rounded corners.
    struct Landing {
        float top = 0;
        float minX = 0;
        float maxX = 0;
        std::size_t ledge = 0; // index into m_ledges
    };

    void spawn(float y);
    // Turns a flying petal over and eases its velocity towards its swing, fall and the breeze.
    static void flutter(Petal& petal, float dt, float breeze);
    // Moves a flying petal on after flutter(): the pointer's push, the wrap and the landing; false
    // when it is to go.
    bool stepFlying(Petal& petal, float dt, std::optional<Vec2> push, Vec2 sweep, bool mayLand);
    // Steps a resting petal; false when it is to go.
    bool stepResting(Petal& petal, std::optional<Vec2> flick, Vec2 sweep);
    // The first of m_landings whose top is not above `y`.
    std::size_t firstLandingBelow(float y) const;
    // The landing of a move from `from` down to `to`; `first` is firstLandingBelow(from.y).
    std::optional<Hit> findLanding(std::size_t first, Vec2 from, Vec2 to) const;
    bool hasRoom(std::uint32_t on) const;
    void land(Petal& petal, const Hit& hit);
    void launch(Petal& petal, Vec2 velocity);
    Vec2 flingVelocity(Vec2 velocity);
    // Forgets the ledges not handed in again; the petals on them go with them when `early`, else fall.
    void dropUnseenLedges(bool early);
    // Lists the ledges' tops for landing on, highest first, with where each band's search starts.
    void placeLandings();
    // The height a petal lying on a ledge whose top is at `top` has its centre at.
    static float restingY(const Petal& petal, float top);

    const Kind m_kind;
    const float m_width;
    const float m_height;
    const float m_slow;
    Random m_random;
    float m_petalShare = 1;
    std::vector<Petal> m_petals;
    std::vector<Ledge> m_ledges;
    std::vector<Landing> m_landings; // highest top first; equal tops in the order of m_ledges
    // For each band of heights (landingBand points tall, from 0 up to the screen's top), the first
    // of m_landings whose top is below the band's upper edge: where a search from that band starts.
    std::vector<std::uint32_t> m_landingStart;
    std::vector<char> m_seen; // scratch of setLedges: which ledges were handed in again
    double m_clock;
    std::optional<Vec2> m_cursor; // the pointer at the previous update
    Blow m_blow{1};
};

} // namespace nivola::weather
