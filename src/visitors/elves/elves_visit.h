#pragma once

#include "deskkit/desk_inhabitant.h"
#include "kit/figure/figure_window.h"
#include "snowman/sent_snowman.h"
#include "visitors/elves/elves.h"
#include "visitors/layer.h"

#include <QRectF>
#include <functional>
#include <optional>

namespace nivola::core {
class AppSettings;
class AttentionQueue;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
class CoordinateSpace;
} // namespace nivola::platform

namespace nivola::visitors {

// The elves' scenes on the desktop, an inhabitant of the snow world: the model with the show that
// draws it, and the snowman they leave standing. GUI thread only.
class ElvesVisit final : public DeskInhabitant {
public:
    struct Services {
        Elves::Services elves;
        Clock& clock;
        const AttentionQueue& attention; // held at the start, the countdown waits for `resume`
        FigureWindow::Services figures;
        const CoordinateSpace& space;
        const AppSettings* settings = nullptr;
        // A new scene may start now.
        std::function<bool()> mayStart = [] { return false; };
        // They leave a snowman standing: the snowman, the x of its middle, its screen's frame.
        std::function<void(const SentSnowman&, double, const QRectF&)> built = {};
    };

    explicit ElvesVisit(const Services& services);
    ~ElvesVisit() override;
    ElvesVisit(const ElvesVisit&) = delete;
    ElvesVisit& operator=(const ElvesVisit&) = delete;

    void start(double now) override;
    void stop() override;
    void pause(double now) override;
    void resume(double now) override;
    void step(const DeskScene& scene) override;
    // A thrown ball at the scene's yeti.
    bool hit(const FlyingBall& ball) override;
    // Where the snowman being built stands.
    std::vector<Obstacle> obstacles() const override { return m_elves.obstacles(); }

    // The user sends the elves now, with this ending or one they choose; their next frame may
    // start the scene.
    void send(std::optional<Elves::Ending> ending = std::nullopt) { m_elves.send(ending); }
    // A scene runs.
    bool onStage() const { return m_elves.scene().has_value(); }

    Elves& model() { return m_elves; }
    const Elves& model() const { return m_elves; }

private:
    void leaveStanding(const std::optional<Elves::Built>& built);

    Services m_services;
    bool m_started = false;
    Elves m_elves;
};

} // namespace nivola::visitors
