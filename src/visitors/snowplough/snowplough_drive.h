#pragma once

#include "deskkit/desk_inhabitant.h"
#include "kit/figure/figure_window.h"
#include "visitors/layer.h"
#include "visitors/snowplough/snowplough.h"

#include <array>
#include <memory>
#include <optional>

namespace nivola::core {
class AppSettings;
class AttentionQueue;
} // namespace nivola::core

namespace nivola::platform {
class CoordinateSpace;
} // namespace nivola::platform

namespace nivola::visitors {

class SnowploughPanel;

// The snowplough's drives on the desktop, an inhabitant of the snow world: the model and its two
// panels, the drive's and the trail's that finishes crossing a screen's edge. GUI thread only.
class SnowploughDrive final : public DeskInhabitant {
public:
    // An aggregate: wherever it is made, every reference is named.
    struct Services { // NOLINT(cppcoreguidelines-pro-type-member-init)
        UsageEvents& events;
        RandomSource& random;
        const AttentionQueue& attention; // held at the start, the schedule waits for `resume`
        FigureWindow::Services figures;
        const CoordinateSpace& space;
        // With both, the plough comes: the feed takes its blade, the settings give its schedule
        // and route.
        SnowballFeed* feed = nullptr;
        const AppSettings* settings = nullptr;
    };

    explicit SnowploughDrive(const Services& services);
    ~SnowploughDrive() override;
    SnowploughDrive(const SnowploughDrive&) = delete;
    SnowploughDrive& operator=(const SnowploughDrive&) = delete;

    void start(double now) override;
    void stop() override;
    void pause(double now) override;
    void resume(double now) override;
    void step(const DeskScene& scene) override;
    bool hit(const FlyingBall& /*ball*/) override { return false; }
    std::vector<Obstacle> obstacles() const override;
    std::optional<PloughRun> ploughRun() const override;

    // The user sends the plough now, along the dock or a screen's bottom; its next frame starts it.
    void send(bool onDock);

    // None without a feed and settings to drive with.
    Snowplough* model() { return m_plough ? &*m_plough : nullptr; }
    const Snowplough* model() const { return m_plough ? &*m_plough : nullptr; }
    // The driving plough's panel and the trail's, once made.
    SnowploughPanel* panel() { return m_panels[0].get(); }
    SnowploughPanel* trailPanel() { return m_panels[1].get(); }

private:
    void show(const Snowplough::Frame& frame);
    void hide();

    Services m_services;
    bool m_started = false;
    std::optional<Snowplough> m_plough;
    std::array<std::unique_ptr<SnowploughPanel>, 2> m_panels; // the drive's, then the trail's
};

} // namespace nivola::visitors
