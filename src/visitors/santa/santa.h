#pragma once

#include "core/daily_visits.h"
#include "deskkit/obstacle.h"
#include "deskkit/santa_route.h"
#include "deskkit/visit_screens.h"
#include "visitors/layer.h"

#include <QPointF>
#include <QRectF>
#include <optional>
#include <vector>

namespace nivola::core {
class RandomSource;
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
class Defaults;
} // namespace nivola::platform

namespace nivola::visitors {

// Santa's sleigh flying low along the bottoms of the screens, row by row, top row first and each
// row the other way, lifting over the other visitors, and deciding when and where the day's gift
// leaves the sleigh. He comes on his own a few hours apart (at least once a day) or when sent.
// This is the model: the panels are posed from the `Pose` each step hands back. Times are
// seconds of the media clock. GUI thread only.
class Santa {
public:
    struct Services {
        Defaults& defaults; // the date of the last natural visit
        Clock& clock;
        UsageEvents& events;
        RandomSource& random;
    };

    static constexpr DailyVisits::Wait wait{3600, 10800};
    static constexpr double speed = 130; // points a second, not scaled
    static constexpr double exitMargin = 10;
    static constexpr double figureWidth = 266;
    static constexpr double figureHeight = 86;
    static constexpr double panelHeight = 246;
    static constexpr double panelBelow = 80; // the panel reaches this far below the sleigh
    static constexpr double noticeDistance = 120; // obstacles nearer than this lift the sleigh
    static constexpr double clearance = 8; // above an obstacle's top
    static constexpr double liftRate = 8; // per second
    static constexpr double maxTilt = 0.55;
    static constexpr double dockScale = 0.8;
    static constexpr QPointF dropOffset{-20, 30}; // from the middle of the sleigh's bottom

    struct Run {
        std::vector<SantaRoute> routes; // one a row, top row first
        int row = 0;
        double scale = 1;
        double way = 1; // +1 flying right, −1 left
        bool sent = false;
        bool gives = false; // brings a gift
        double center = 0; // x of the middle of the figure
        int dropRow = 0;
        double dropAt = 0;
        bool dropped = false;
        double droppedAt = -10;
        double lift = 0;

        // Where the current row ends.
        double exitX() const;
    };

    // What one panel shows: its frame and where the team stands in it.
    struct Piece {
        QRectF frame; // global points, y up
        QPointF teamPosition; // the middle of the team in the panel
        bool shown = false; // its screen shows visitors
    };
    // How the team is posed in this frame: the first piece is the main panel's, the others those
    // of the further panels; a panel without a piece is ordered out.
    struct Pose {
        std::vector<std::optional<Piece>> pieces;
        double way = 1;
        double scale = 1;
        double tilt = 0;
        double armAngle = 0;
        double time = 0; // the gallop's
        double alpha = 1; // of the pieces that show
    };
    struct Frame {
        std::optional<QPointF> drop; // where the gift left the sleigh in this frame
        std::optional<Pose> pose; // none: every panel is ordered out
    };

    explicit Santa(const Services& services);

    // One frame: the schedule, a run started when due or sent, the flight, the throw. Starts from
    // `visitScreens`, flies over `shownScreens`, lifts over `obstacles`; `mayDrop`: a gift may be
    // thrown now.
    Frame step(const std::vector<VisitScreen>& visitScreens, const std::vector<VisitScreen>& shownScreens,
        const std::vector<Obstacle>& obstacles, bool mayDrop, double now, double dt);
    // The visitors are held: the run ends, a natural one putting the next visit a wait away.
    void pause(double now);
    // Visitors come again: the schedule starts, or goes on moved by the paused span.
    void resume(double now);
    // The snow world goes: no run, nothing sent, nothing scheduled until `resume`.
    void stop();

    // Set by the send action: whether the sent run flies along the dock. Cleared when a run
    // starts, at a pause and at a stop.
    std::optional<bool> sent;

    const std::optional<Run>& run() const { return m_run; }
    DailyVisits& visits() { return m_visits; }

private:
    void startRun(const std::vector<VisitScreen>& visitScreens, const std::vector<VisitScreen>& shownScreens);
    void endRun(double now);

    Services m_services;
    DailyVisits m_visits;
    std::optional<Run> m_run;
};

} // namespace nivola::visitors
