#pragma once

#include "deskkit/obstacle.h"
#include "deskkit/plough_run.h"
#include "deskkit/visit_screens.h"
#include "visitors/layer.h"

#include <QPointF>
#include <QRectF>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace nivola::core {
class AppSettings;
class RandomSource;
class UsageEvents;
} // namespace nivola::core

namespace nivola::weather {
class SnowballFeed;
} // namespace nivola::weather

namespace nivola::visitors {

// A small yellow plough that drives along the bottom of a screen, or along the top of the dock,
// and hands its blade to the snow through the feed. It comes every `ploughEvery` minutes, or,
// with that at 0, when the ground snow of a shown screen has grown deep; or when sent. With
// the user's leave it tours every shown screen, row by row. This is the model: the panels are
// posed from the `Frame` each step hands back. Global points, y up; media-clock seconds. GUI
// thread only; the feed is written under its own lock.
class Snowplough {
public:
    struct Services {
        SnowballFeed& feed;
        const AppSettings& settings;
        UsageEvents& events;
        RandomSource& random;
    };

    static constexpr double none = std::numeric_limits<double>::max(); // no visit planned
    static constexpr double speed = 120; // points a second
    static constexpr double length = 112;
    static constexpr double height = 66;
    static constexpr double dockScale = 0.55;
    static constexpr double margin = 4; // outside an edge at the start and the end
    static constexpr double fade = 30; // on the dock, at both ends
    static constexpr double leave = 2.5; // the snow the blade leaves
    static constexpr double deepSnow = 20;
    static constexpr double adjoin = 2; // screens this near share an edge
    static constexpr double handOver = 4; // the crossing starts this far before the shared edge

    struct Run {
        QRectF screen;
        double minX = 0;
        double maxX = 0;
        double bottom = 0; // the plough's underside
        bool onDock = false;
        double scale = 1;
        bool sent = false;
        double front = 0; // x of the blade's leading edge
        double way = 1; // +1 driving right, −1 left
        bool operator==(const Run&) const = default;
    };

    // How one panel shows a drive in this frame.
    struct Pose {
        QRectF frame; // the panel's, global points
        QPointF vehicle; // the plough's middle in the panel
        double way = 1;
        double scale = 1;
        double alpha = 1;
        double roll = 0; // the distance driven since the last frame
        bool beaconBright = true;
    };
    struct Frame {
        std::optional<Pose> run; // the plough's panel; none: ordered out
        std::optional<Pose> trail; // the trail panel, which shows the drive still leaving
        bool swapped = false; // the panels swapped before this frame's poses
        bool arrived = false; // a drive started: the panel takes its level and comes to the front
    };

    explicit Snowplough(const Services& services);

    // One frame over the screens in the plough's order (the main screen first).
    Frame step(const std::vector<VisitScreen>& screens, double now, double dt);
    // The snow world goes: no drive, nothing sent, nothing planned until `resume`.
    void stop();
    // The visitors are held: the drive ends, a visit under way putting the next one an interval away.
    void pause(double now);
    // Visitors come again: the schedule starts, or goes on moved by the paused span.
    void resume(double now);

    // Set by the send action: whether the sent visit goes along the dock.
    std::optional<bool> sent;
    double nextAt = none;

    const std::optional<Run>& run() const { return m_run; }
    const std::optional<Run>& leaving() const { return m_leaving; }
    bool touring() const { return m_touring; }
    // Where the plough drives, for the snow world's balls.
    std::optional<PloughRun> ploughRun() const;
    // The area the plough takes, for the other visitors.
    std::optional<Obstacle> obstacle() const;
    static Obstacle obstacle(const Run& run);
    // The panel's pose for `run` at `now`; none when touring leaves less than a point of it on
    // its screen.
    static std::optional<Pose> pose(const Run& run, bool clipped, bool shown, double now, double dt);

private:
    // What an arrival starts: its run, if any; `following`: the screen drive after a dock drive,
    // which was counted with it; `lonelyDock`: a dock drive the setting did not ask for.
    struct Arrival {
        std::optional<Run> run;
        bool following = false;
        bool lonelyDock = false;
    };

    double interval();
    void arrive(const std::vector<VisitScreen>& screens, double now);
    // With a timer (`every` > 0) any shown screen (`plain`); without one, the first shown screen
    // whose snow lies deep enough to clear.
    const VisitScreen* snowyScreen(const std::vector<VisitScreen>& screens, const VisitScreen* plain, double every);
    // A sent plough's run, a due one's, or the drive that follows a dock drive; none while
    // nothing is due.
    Arrival chooseRun(
        const std::vector<VisitScreen>& screens, const VisitScreen* plain, const VisitScreen* snowy, double now);
    // Across screens, the run starts on the first screen of its tour and the rest wait their turn.
    void startTour(Run& run, const std::vector<VisitScreen>& screens);
    // The screens a visit shows on, for the visit's event.
    static int screensCounted(const std::vector<VisitScreen>& screens, bool lonelyDock);
    std::optional<Run> dockDrive(const std::vector<VisitScreen>& screens, bool asked);
    Run screenDrive(const VisitScreen& screen, bool asked, double way) const;
    void setBlade(const Run& run, double now);
    void clearBlade();
    void driveLeaving(const std::vector<VisitScreen>& screens, double now, double dt, Frame& frame);
    double randomWay();

    Services m_services;
    std::optional<Run> m_run;
    std::optional<Run> m_afterDock;
    std::optional<double> m_pausedAt;
    std::vector<std::pair<QRectF, double>> m_queue;
    bool m_touring = false;
    std::optional<Run> m_leaving;
};

} // namespace nivola::visitors
