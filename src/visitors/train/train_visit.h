#pragma once

#include "deskkit/desk_inhabitant.h"
#include "kit/figure/figure_window.h"
#include "visitors/layer.h"
#include "visitors/train/train.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace nivola::core {
class AttentionQueue;
} // namespace nivola::core

namespace nivola::platform {
class CoordinateSpace;
} // namespace nivola::platform

namespace nivola::visitors {

class TrainPanel;

// The Christmas train's runs on the desktop, an inhabitant of the snow world: the model, its two
// panels (the run's and the trail's that finishes crossing a screen's edge) and what it did, kept
// for the friends' side to take. GUI thread only.
class TrainVisit final : public DeskInhabitant {
public:
    struct Services {
        Train::Services train;
        const AttentionQueue& attention; // held at the start, the schedule waits for `resume`
        FigureWindow::Services figures;
        const CoordinateSpace& space;
        // A delivery run drove off: a review is asked for, after a delay in seconds.
        std::function<void(const QString& reason, double delay)> askReview = {};
        // A load settled on the wagon.
        std::function<void()> landed = {};
    };

    explicit TrainVisit(const Services& services);
    ~TrainVisit() override;
    TrainVisit(const TrainVisit&) = delete;
    TrainVisit& operator=(const TrainVisit&) = delete;

    void start(double now) override;
    void stop() override;
    void pause(double now) override;
    void resume(double now) override;
    void step(const DeskScene& scene) override;
    bool hit(const FlyingBall& /*ball*/) override { return false; }
    std::vector<Obstacle> obstacles() const override;

    // The user sends the train on a visit now; its next frame starts it.
    void send() { m_train.sendVisit(); }
    // The user calls the train to send something; what it answers.
    Train::Summons summon();

    // The friends' delivery the train should bring next, if any; asked each frame.
    std::function<std::optional<Delivery>()> deliveries;
    // What the train did since the last take, in order: its steps' events and a called run
    // ended by a pause or a stop. The friends' side takes them each frame after this step;
    // untaken, a step's events are dropped at the next step, a pause's or a stop's at the one
    // after.
    Train::Events takeEvents();

    Train& model() { return m_train; }
    const Train& model() const { return m_train; }
    // The running train's panel and the trail's, once made.
    TrainPanel* panel() { return m_panels[0].get(); }
    TrainPanel* trailPanel() { return m_panels[1].get(); }

private:
    void keep(Train::Events events);
    void show(const Train::Frame& frame);
    void hide();

    Services m_services;
    bool m_started = false;
    TrainLook m_look; // read once
    Train m_train;
    std::array<std::unique_ptr<TrainPanel>, 2> m_panels; // the run's, then the trail's; made when needed
    Train::Events m_events;
    std::size_t m_eventsKept = 0; // how many of them were there at the last step
};

} // namespace nivola::visitors
