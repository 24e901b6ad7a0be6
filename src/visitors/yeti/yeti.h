#pragma once

#include "deskkit/visit_screens.h"
#include "platform/vec2.h"
#include "visitors/layer.h"
#include "visitors/yeti/yeti_panel.h"

#include <QRectF>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace nivola::core {
class RandomSource;
} // namespace nivola::core

namespace nivola::weather {
class SnowballFeed;
} // namespace nivola::weather

namespace nivola::visitors {

// The yeti that now and then runs in from the side of a screen to pester what the desk world
// points it at: it peeks, then dashes at the target and grabs it, or walks in, scoops snowballs
// and throws two at it, or chops at a tree with its axe three times; then it cheers or shrugs and
// runs off. A snowball of the user's knocks it down. The desk world acts on the target when a
// step says it was struck. This is the model: the panel is posed from `frame`, and each shot in
// the air shows as a ball. Global points, y up; media-clock seconds. GUI thread only; the feed
// is written under its own lock.
class Yeti {
public:
    struct Services {
        SnowballFeed& feed;
        RandomSource& random;
    };

    // Something to go for: its centre and how far it reaches.
    struct Target {
        Vec2d center;
        double reach = 0;
    };
    struct Switches {
        bool grab = false; // it may run up to the target itself
        bool held = false; // the user holds the target: keep away and throw
        bool chop = false; // the target is a tree to fell with the axe
        bool chase = false; // the targets move: run alongside, lead the throws, never hit
    };

    enum class Phase {
        walking,
        peeking,
        scooping,
        aiming,
        waiting,
        reacting,
        windingUp,
        resting,
        down,
        entering,
        dashing,
        leaving
    };

    struct Run {
        QRectF screen;
        double edge = 0; // x of the screen edge it came in by
        bool sent = false;
        double x = 0; // the foot point
        double bottom = 0;
        double way = 1; // +1 facing right
        Phase phase = Phase::entering;
        double to = 0; // walking: the goal x
        double until = 0; // the end of a timed phase
        bool cheer = false; // reacting: cheering, not shrugging
        double began = 0; // when the current peek, dash or scoop began
        int thrown = 0;
        double threwAt = -10; // the last throw or axe stroke
        double stride = 0; // distance walked
        bool moving = false; // moved in this frame
        bool stole = false; // grabbed the target, and carries a carrot
        int chops = 0;
        bool axe = false;
        bool chasing = false; // ran after a moving target
        std::optional<double> targetX; // the first target's x in the previous frame
        double targetSpeed = 0; // smoothed, points a second
        std::optional<double> hurtAt;
        // Sent with nothing to go for: it looks about, once on coming in and once further in,
        // shrugs and leaves.
        bool looking = false;
        int looks = 0;
    };

    // A snowball the yeti threw, still in the air.
    struct Shot {
        std::uint64_t id = 0; // unique in the yeti's life
        std::uint64_t seed = 0; // the ball's number, which places its specks
        QRectF screen;
        Vec2d center;
        Vec2d velocity;
        double spin = 0;
        bool low = false; // lands on the screen bottom even over the dock
        bool shown = true; // its screen shows the weather
    };

    static constexpr double never = std::numeric_limits<double>::max();
    static constexpr double shotRadius = 8;
    static constexpr double burstArea = 160;
    static constexpr double gravity = 1500;
    static constexpr double outside = 60; // it starts and ends this far beyond an edge
    static constexpr double inside = 46; // it peeks from this far inside
    static constexpr double walkSpeed = 300;
    static constexpr double runSpeed = 430;
    static constexpr double downTime = 2.4;

    explicit Yeti(const Services& services);

    // One frame: starts a visit when one is due and there are targets, or a sent one when there
    // are none (it comes to look about, on the first shown screen; with none shown the request
    // lapses), moves the shots and the yeti. True when a shot met a target, the yeti grabbed it
    // or struck it with the axe. The targets, when `given`, are never empty: the first is the
    // one the yeti goes for.
    bool step(const std::vector<VisitScreen>& screens, const std::optional<std::vector<Target>>& given,
        Switches switches, double now, double dt);
    // A user's snowball at `point` with `radius`: true when it knocks the yeti down.
    bool hit(Vec2d point, double radius, double now);
    // Ends the visit and the shots; nothing is planned until `resume`.
    void stop();
    // The visitors are held: the visit ends, a natural one putting the next one 1 to 3 hours away.
    void pause();
    // Visitors come again: a paused yeti keeps its countdown, else the next visit is 15 to 40
    // minutes away.
    void resume();

    // The next visit comes regardless of the countdown and of the visitors kept away.
    bool sent = false;
    // Seconds until the next natural visit may start.
    double left = never;

    const std::optional<Run>& run() const { return m_run; }
    const std::vector<Shot>& flying() const { return m_flying; }
    bool paused() const { return m_paused; }
    // The panel's frame as the last step posed it; none between visits.
    const std::optional<YetiPanel::Frame>& frame() const { return m_frame; }
    static YetiPose pose(const Run& run, double now);
    // Where the ground lies under `x` on `screen`.
    static double ground(const VisitScreen& screen, double x);

private:
    void start(const std::vector<VisitScreen>& screens, const std::vector<Target>& targets, Switches switches);
    // A sent visit with nothing to go for: in from a side of the first shown screen.
    void startLooking(const std::vector<VisitScreen>& screens);
    // One frame of a visit that looks about; false when it ended.
    bool lookAbout(Run& run, double now, double dt);
    void moveShots(
        const std::vector<VisitScreen>& screens, const std::vector<Target>* targets, bool chase, double dt, bool& met);
    // One frame of the run's phase with the first target on its screen; true when it struck.
    bool runPhase(Run& run, const std::vector<Target>& targets, Switches switches, double now, double dt);
    // The first target is gone: shrug and leave. False when the visit ended.
    bool lostTarget(Run& run, double now, double dt);
    // The dash at the target: to chop it, to grab it, or to chase it; true when it grabbed.
    bool dash(Run& run, const Target& target, Switches switches, double now, double dt);
    // A stroke of the axe once wound up; true when it struck.
    bool strike(Run& run, double now);
    // True when the visit ended.
    bool leave(Run& run, double dt);
    void faceAndKeepAway(Run& run, const Target& target, Switches switches, double dt);
    void throwShot(Run& run, const std::vector<Target>& targets, Switches switches, double now);
    void finish();
    double draw(double low, double high);

    Services m_services;
    std::optional<Run> m_run;
    std::vector<Shot> m_flying;
    std::optional<YetiPanel::Frame> m_frame;
    std::uint64_t m_shots = 0;
    bool m_paused = false;
};

} // namespace nivola::visitors
