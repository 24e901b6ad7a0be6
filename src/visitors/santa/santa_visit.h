#pragma once

#include "deskkit/desk_inhabitant.h"
#include "kit/figure/figure_window.h"
#include "visitors/layer.h"
#include "visitors/santa/santa.h"

#include <QPointF>
#include <functional>
#include <memory>
#include <vector>

namespace nivola::core {
class AttentionQueue;
} // namespace nivola::core

namespace nivola::platform {
class CoordinateSpace;
} // namespace nivola::platform

namespace nivola::visitors {

class SantaPanel;

// Santa's visits on the desktop, an inhabitant of the snow world: the model and the panels of his
// sleigh, one a screen it spans, the main one first. GUI thread only.
class SantaVisit final : public DeskInhabitant {
public:
    struct Services {
        Santa::Services santa;
        const AttentionQueue& attention; // held at the start, the schedule waits for `resume`
        FigureWindow::Services figures;
        const CoordinateSpace& space;
        // Another sleigh flies: his own waits out of sight and stands still.
        std::function<bool()> waits = [] { return false; };
        // Where the other visitors stand now, which he lifts over besides the scene's.
        std::function<std::vector<Obstacle>()> standing = [] { return std::vector<Obstacle>{}; };
        // The day's gift may be left; he left it at the point.
        std::function<bool()> mayGive = [] { return false; };
        std::function<void(QPointF)> gave = [](QPointF) {};
    };

    explicit SantaVisit(const Services& services);
    ~SantaVisit() override;
    SantaVisit(const SantaVisit&) = delete;
    SantaVisit& operator=(const SantaVisit&) = delete;

    void start(double now) override;
    void stop() override;
    void pause(double now) override;
    void resume(double now) override;
    void step(const DeskScene& scene) override;
    bool hit(const FlyingBall& /*ball*/) override { return false; }

    // The user sends Santa now, along the dock or the screens' bottoms; his next frame starts it.
    void send(bool onDock);
    // Some panel of his shows.
    bool visible() const;

    Santa& model() { return m_santa; }

private:
    void show(const std::optional<Santa::Pose>& pose);
    void hide();

    Services m_services;
    bool m_started = false;
    Santa m_santa;
    std::vector<std::unique_ptr<SantaPanel>> m_panels; // the main one first, made when needed
};

} // namespace nivola::visitors
