#pragma once

#include "deskkit/obstacle.h"
#include "deskkit/visit_screens.h"
#include "snowman/sent_snowman.h"
#include "snowman/snowball_decor.h"
#include "snowman/snowman_look.h"
#include "visitors/layer.h"

#include <QPointF>
#include <QRectF>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace nivola::core {
class RandomSource;
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class CoordinateSpace;
} // namespace nivola::platform

namespace nivola::weather {
class SnowballFeed;
} // namespace nivola::weather

namespace nivola::visitors {

// Two or three elves pop up at the bottom of a screen, roll three snowballs into a snowman and
// dress it; then they leave it standing for the snow world, or a yeti walks in, smashes it and is
// chased off, gets away or is pelted with a snowball; or, with no snowman at all, the yeti just
// runs across the screen with the elves after it. They come after a long random wait or when
// sent. The scene is a small script of phases over plain records, drawn each frame by its `Show`
// when there is one. Global points, y up; media-clock seconds. GUI thread only.
class Elves {
public:
    struct Services {
        SnowballFeed* feed = nullptr; // the puffs of snow go there
        UsageEvents& events;
        RandomSource& random;
    };

    enum class Ending { kept, chasedOff, getsAway, snowball, chase };
    enum class Phase {
        arriving,
        rolling,
        picking,
        tossing,
        dressing,
        gathering,
        cheering,
        waving,
        smashed,
        charging,
        chasing,
        shaking,
        throwing,
        celebrating,
        leaving,
    };
    // A sign over an elf's head.
    enum class Mark { alarm, angry };

    static constexpr double never = std::numeric_limits<double>::max();
    static constexpr double spotRoom = 230; // the spot stays this far inside the stage
    static constexpr double yetiReach = 26; // around the yeti's middle, for a thrown ball
    static constexpr double yetiMiddle = 24; // above its feet
    static constexpr double shotGravity = 1500; // points a second squared
    static constexpr double shotRadius = 6;
    static constexpr double stripHeight = 140; // the panel's strip over the bottom, above a dock

    struct Elf {
        double x = 0; // the feet
        double way = 1; // +1 facing right
        double base = 0; // the ground under it, eased
        double y = 0; // a jump above `base`, this frame
        double stride = 0;
        double grow = 0; // 0 to 1
        bool shown = false;
        bool gone = false;
        // The pose of this frame.
        bool walking = false;
        bool fast = false;
        bool pushing = false;
        bool carrying = false;
        bool waving = false;
        bool hopping = false;
        std::optional<double> reach = std::nullopt; // both arms' angle
        std::optional<Mark> mark = std::nullopt;
    };
    struct Ball {
        std::uint64_t seed = 0;
        double radius = 0; // when grown
        QPointF rest; // its centre on the snowman
        double from = 0; // where it starts rolling
        double to = 0; // and stops
        double size = 6; // its radius now
        QPointF center;
        double angle = 0;
        SnowballDecor decor;
        bool shown = false;
        QPointF tossedFrom;
        double tossedAngle = 0;
    };
    // The scene's yeti.
    struct Beast {
        double x = 0;
        double bottom = 0; // its feet, eased as an elf's ground
        double way = 1;
        double stride = 0;
        bool moving = false;
        bool gone = false;
        double hitAt = -10; // by a thrown ball
    };
    // The snowball the elves throw at the yeti.
    struct Shot {
        QPointF center;
        QPointF velocity; // points a second
        double spin = 0;
        std::uint64_t seed = 0;
    };
    struct Scene {
        QRectF screen; // the visited screen's frame
        bool sent = false;
        Ending ending = Ending::kept;
        double spot = 0; // the snowman's middle
        double home = 1; // the side the elves gather on; the yeti comes from the other
        double bottom = 0; // the bottom ball's radius
        SnowmanLook look;
        std::vector<Elf> elves;
        std::vector<Ball> balls; // bottom, middle, head; none in a chase
        Phase phase = Phase::arriving;
        double phaseAt = 0;
        int k = 0; // the ball worked on
        bool started = false; // within the phase
        bool spotted = false; // the yeti was seen coming
        bool built = false; // the snowman was handed over or smashed
        std::optional<Beast> yeti;
        std::optional<Shot> shot;
        std::set<int> popped; // the elves that vanished in a puff
    };

    // The finished snowman the elves leave standing, for the snow world: the x of its middle and
    // its screen's frame.
    struct Built {
        SentSnowman snowman;
        double x = 0;
        QRectF screen;
        bool operator==(const Built&) const = default;
    };
    // What a step did; the scene draws itself through its `Show`.
    struct Frame {
        std::optional<Built> built;
    };
    // What a thrown ball did: whether it hit the scene's yeti, and the snowman that saved.
    struct Hit {
        bool hit = false;
        std::optional<Built> built;
    };

    explicit Elves(const Services& services);
    ~Elves();
    Elves(const Elves&) = delete;
    Elves& operator=(const Elves&) = delete;

    // One frame. `mayStart`: the snow world lets a new scene begin now.
    Frame step(const std::vector<VisitScreen>& screens, bool mayStart, double now, double dt);
    // Everything ends at once; no natural visit until `resume`.
    void stop();
    // The visitors are held: the scene ends, a natural one putting the next visit hours away.
    void pause();
    void resume();
    // The user asks for a visit now, with the ending or one the visit chooses.
    void send(std::optional<Ending> ending);
    // A thrown ball of this centre and radius flies at the scene's yeti.
    Hit hitYeti(QPointF point, double radius, double now);
    // Where the snowman being built stands, for the other visitors.
    std::vector<Obstacle> obstacles() const;

    // What draws the scenes: told when one opens, every frame of it, and when it closes.
    class Show {
    public:
        virtual ~Show() = default;
        virtual void open(const Scene& scene, const VisitScreen& screen) = 0;
        virtual void render(const Scene& scene, const VisitScreen& screen, double now) = 0;
        virtual void close() = 0;
    };
    // None draws nothing. Kept by the elves.
    void setShow(std::unique_ptr<Show> show);
    Show* show() { return m_show.get(); }

    const std::optional<Scene>& scene() const { return m_scene; }
    double left = never; // until the next natural visit
    bool paused() const { return m_paused; }
    bool sent() const { return m_sent; }
    std::optional<Ending> sentEnding() const { return m_sentEnding; }

    static QString name(Ending ending);
    static std::optional<Ending> ending(const QString& name);

private:
    void advance(const std::vector<VisitScreen>& screens, bool mayStart, double now, double dt);
    void startScene(const std::vector<VisitScreen>& screens, bool mayStart, double now, double dt);
    void startChase(const VisitScreen& screen, bool sent, double now);
    void openScene(const VisitScreen& screen);
    // The snowman goes to the snow world: the step or the hit under way hands it out.
    void handOver();
    void smash();
    void closeScene();
    void endScene();
    // One frame of the scene's phase, each phase by its own step.
    void runPhase(double now, double dt);
    void arrive(double now);
    void roll(double now, double dt);
    void lift(double now);
    void toss(double now);
    void dress(double now);
    void gather(double now, double dt);
    void cheer(double now, double dt);
    void waveGoodbye(double now);
    void startle(double now);
    void charge(double now, double dt);
    void chase(double now, double dt);
    void shakeFists(double now);
    void throwAtYeti(double now);
    void celebrate(double now);
    void leave(double now);
    void moveYeti(double now, double dt);
    void flyShot(double now, double dt);
    void faceSpot(int except);
    void enter(Phase phase, double now);
    void burst(QPointF point, double area, QPointF velocity = {});
    double uniform(double low, double high);
    int pick(int count);
    std::uint64_t seed();

    Services m_services;
    std::optional<Scene> m_scene;
    bool m_paused = false;
    bool m_sent = false;
    std::optional<Ending> m_sentEnding;
    std::unique_ptr<Show> m_show;
    std::optional<Built> m_handed; // handed over in the call under way
};

} // namespace nivola::visitors
