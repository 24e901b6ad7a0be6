#pragma once

#include "core/daily_visits.h"
#include "deskkit/obstacle.h"
#include "deskkit/visit_screens.h"
#include "visitors/layer.h"
#include "visitors/train/train_cargo.h"
#include "visitors/train/train_figure.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <variant>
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

// The Christmas train along the bottom of the screens, always left to right. A run is a visit
// (passing through, on its own a few hours apart or when sent, touring every shown screen while
// visitors cross screens), a called run (it stops near the right edge, its elf jumps off and waits
// for the thing to send, fetches or boards it, or leaves empty) or a delivery (a friend's tree or
// snowman carried off and put down behind it, a letter dropped from the roof while it passes).
// This is the model: each step hands back a `Frame`, the poses its panels take and what happened
// on the way, which the owner acts on. Times are seconds of the media clock; global points, y up.
// GUI thread only.
class Train {
public:
    struct Services {
        Defaults& defaults; // the date of the last natural visit
        Clock& clock;
        UsageEvents& events;
        RandomSource& random;
    };

    enum class Phase { coming, stopped, waiting, fetching, boarding, leaving, passing };
    enum class Summons { coming, busy, noSnow };

    // Where a delivered tree or snowman is put down: on the bottom of the screen of `screen`.
    struct Placement {
        QRectF screen;
        double x = 0;
        bool operator==(const Placement&) const = default;
    };

    struct Run {
        QRectF screen;
        double floor = 0; // the rails: the screen's bottom
        double way = 1;
        std::optional<Delivery> delivery;
        Cargo cargo;
        double stopAt = 0; // where the front stops
        double front = 0; // the rear is a train's length behind it
        double speed = 0;
        Phase phase = Phase::passing;
        double phaseAt = 0;
        double travelled = 0;
        bool tossed = false;
        bool placed = false;
        bool announced = false;
        std::optional<double> loadedAt;
        bool landed = false;
        double fetchX = 0;
        bool took = false;
        bool visit = false;
    };

    // What happened, one value each, in the order it happened.
    // A called train waits: the send bubble opens above `point`.
    struct Ready {
        QPointF point;
        QRectF screen;
        bool operator==(const Ready&) const = default;
    };
    // The carrier picks up the fetched thing where it lies, at `point`: it rides from here on.
    struct Took {
        QPointF point;
        bool operator==(const Took&) const = default;
    };
    // The load settled on the wagon at `point`.
    struct Landed {
        QPointF point;
        QRectF screen;
        bool operator==(const Landed&) const = default;
    };
    // A delivery's tree or snowman is put down behind the train, for the owner to stand up.
    struct TreePlaced {
        qint64 delivery = 0;
        SentTree tree;
        Placement place;
        bool operator==(const TreePlaced&) const = default;
    };
    struct SnowmanPlaced {
        qint64 delivery = 0;
        SentSnowman snowman;
        Placement place;
        bool operator==(const SnowmanPlaced&) const = default;
    };
    // The roof elf dropped a delivery's letter at `point`.
    struct NoteDropped {
        qint64 delivery = 0;
        QString note;
        QString from;
        QPointF point;
        bool operator==(const NoteDropped&) const = default;
    };
    // A delivery run drove off: a good moment to ask for a review ("train", after `reviewDelay`).
    struct Delivered {
        Delivery delivery;
        bool operator==(const Delivered&) const = default;
    };
    // A called run ended: off the screen, its screen gone, paused or stopped.
    struct Left {
        bool operator==(const Left&) const = default;
    };
    using Event = std::variant<Ready, Took, Landed, TreePlaced, SnowmanPlaced, NoteDropped, Delivered, Left>;
    using Events = std::vector<Event>;

    // The poses of the running train's panel and of the trail's, which shows the part of a
    // touring train still on the screen it leaves; a panel without a pose is ordered out.
    // `swapped`: the two panels changed places in this frame (the run's became the trail's).
    struct Frame {
        std::optional<TrainPose> run;
        std::optional<TrainPose> trail;
        bool swapped = false;
        Events events;
    };

    static constexpr DailyVisits::Wait wait{3600, 10800};
    static constexpr double fullSpeed = 150;
    static constexpr double braking = 140; // v = √(140 d) for d points left
    static constexpr double acceleration = 55; // leaving
    static constexpr double entry = 6; // left of the screen's left edge
    static constexpr double exitBeyond = 20; // the front this far past a train's length beyond the edge
    static constexpr double adjoin = 2;
    static constexpr double handOver = 6; // before the shared edge
    static constexpr DailyVisits::Wait deliveryGap{60, 120};
    static constexpr DailyVisits::Wait firstDelivery{20, 40};
    static constexpr double reviewDelay = 15; // seconds from a delivery run's leaving to the review's ask
    static constexpr double bodyHeight = 110;
    static constexpr QPointF wagonPlace{56, 24}; // where the load sits, in the train's frame

    Train(const Services& services, TrainLook look);

    // One frame: starts a run when one is due (the delivery first), moves it, hands a touring
    // train over to the next screen, stops and loads or unloads, and ends it off the screen;
    // the frame's events say what happened on the way.
    Frame step(const std::vector<VisitScreen>& visitScreens, const std::vector<VisitScreen>& shownScreens,
        const std::optional<Delivery>& delivery, double now, double dt);
    // The user calls the train to send something.
    Summons summon(double now);
    // What the waiting train does with the thing to send; ignored unless it waits.
    void fetch(const Cargo& cargo, double x, double now);
    void board(const Cargo& cargo, double now);
    void cancelSend(double now);
    // The cargo of the run's delivery while its tree or snowman rides on the train.
    std::optional<Cargo> pendingDelivery() const;
    // The visitors are held: the run ends, a visit putting the next natural one a wait away;
    // `Left` when it was a called run.
    Events pause(double now);
    // Visitors come again: the schedule starts, or goes on moved by the paused span.
    void resume(double now);
    // The snow world goes: no run, nothing sent, nothing scheduled until `resume`; `Left` when a
    // called run ended.
    Events stop();
    // Where the running train stands, which the others keep clear of.
    std::optional<Obstacle> obstacle() const;

    // The menu's send: the next step starts a visit. Pending until then.
    void sendVisit() { m_visitSent = true; }
    bool visitSent() const { return m_visitSent; }
    // Where the bottom middle of the thing the train carries stood in the last step.
    std::optional<QPointF> carryPoint() const { return m_carryPoint; }
    // The earliest a delivery may start; `DailyVisits::notScheduled` while the train does not run.
    double deliveryAt() const { return m_deliveryAt; }
    // Lets a delivery start from `at` on, without its wait; ignored while the train does not run.
    void hurryDelivery(double at);

    const std::optional<Run>& run() const { return m_run; }
    const std::optional<Run>& leaving() const { return m_leaving; }
    bool touring() const { return m_touring; }
    const std::vector<QRectF>& queue() const { return m_queue; }
    DailyVisits& visits() { return m_visits; }
    const TrainLayout& layout() const { return m_layout; }

private:
    struct Handling {
        std::optional<CarrierPose> carrier;
        std::optional<double> drop;
        double lift = 1;
        double stow = 0;
    };

    void start(const std::vector<VisitScreen>& visitScreens, const std::vector<VisitScreen>& shownScreens,
        const std::optional<Delivery>& delivery, double now);
    Run newRun(const QRectF& screen, double now) const;
    void move(Run& run, double now, double dt) const;
    bool past(const Run& run) const;
    std::optional<TrainPose> stepTrail(const std::vector<VisitScreen>& shownScreens, double now, double dt);
    void handleCalled(Run& run, Handling& handling, double now, Events& events);
    void fetch(Run& run, Handling& handling, double now, double r, Events& events);
    void board(Run& run, Handling& handling, double now, double r, Events& events);
    void handleDelivery(Run& run, Handling& handling, double now, Events& events);
    void tossLetter(Run& run, TrainPose& pose, double now, Events& events);
    std::optional<QPointF> carry(const Run& run, const Handling& handling, double now) const;
    void finish(double now, Events& events);
    double rear(const Run& run) const { return run.front - m_layout.length * run.way; }

    Services m_services;
    const TrainLayout& m_layout;
    DailyVisits m_visits;
    std::optional<Run> m_run;
    std::vector<VisitScreen> m_screens;
    std::vector<QRectF> m_queue;
    bool m_touring = false;
    std::optional<Run> m_leaving;
    std::optional<QPointF> m_carryPoint;
    double m_deliveryAt = DailyVisits::notScheduled;
    std::optional<double> m_pausedAt;
    bool m_visitSent = false;
};

} // namespace nivola::visitors
