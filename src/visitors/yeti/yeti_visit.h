#pragma once

#include "deskkit/desk_boards.h"
#include "deskkit/desk_inhabitant.h"
#include "kit/figure/figure_window.h"
#include "visitors/layer.h"
#include "visitors/yeti/yeti.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace nivola::core {
class AppSettings;
class AttentionQueue;
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
class CoordinateSpace;
} // namespace nivola::platform

namespace nivola::desk {
class SnowballPanel;
} // namespace nivola::desk

namespace nivola::trees {
class ChristmasTrees;
} // namespace nivola::trees

namespace nivola::visitors {

class DeskSnowmen;

// The yeti's visits on the desktop, an inhabitant of the snow world: the model with its panel and
// the panels of its snowballs in the air, and what it goes for: a tree marked for felling, else
// the train it chases, else the first snowman standing, its prey for the visit. GUI thread only.
class YetiVisit final : public DeskInhabitant {
public:
    struct Services {
        SnowballFeed* feed = nullptr; // with it, the yeti comes and throws
        UsageEvents& events;
        RandomSource& random;
        Clock& clock;
        const AttentionQueue& attention; // held at the start, the countdown waits for `resume`
        FigureWindow::Services figures;
        const CoordinateSpace& space;
        const AppSettings* settings = nullptr;
        DeskSnowmen* snowmen = nullptr;
        ChristmasTrees* trees = nullptr;
        // No visit begins meanwhile; one under way goes on.
        std::function<bool()> kept = [] { return false; };
    };

    explicit YetiVisit(const Services& services);
    ~YetiVisit() override;
    YetiVisit(const YetiVisit&) = delete;
    YetiVisit& operator=(const YetiVisit&) = delete;

    void start(double now) override;
    void stop() override;
    void pause(double now) override;
    void resume(double now) override;
    void step(const DeskScene& scene) override;
    // A thrown ball knocks the yeti down, and spares the tree it went for.
    bool hit(const FlyingBall& ball) override;

    // The user sends the yeti now: for the first snowman standing, else to chop down the newest
    // tree, marked for felling here, else for nothing in particular.
    void send();
    // The user's snowman leaves on the train: a free yeti runs after it until the visit ends or
    // no rider is left.
    void chaseTrain();
    bool chasing() const { return m_chasing; }

    // None without a feed to throw into.
    Yeti* model() { return m_yeti ? &*m_yeti : nullptr; }
    const Yeti* model() const { return m_yeti ? &*m_yeti : nullptr; }
    YetiPanel* panel() { return m_panel.get(); }
    // The panels of its snowballs in the air, by shot.
    const std::map<std::uint64_t, std::unique_ptr<SnowballPanel>>& shots() const { return m_shotPanels; }
    // The balls of the snowman it goes for, fixed during a visit; whether it is after a tree
    // marked for felling.
    const std::set<int>& prey() const { return m_prey; }
    bool choppingTree() const { return m_choppingTree; }

private:
    // True when it went for a tree this frame.
    bool chopTree(const DeskScene& scene);
    void chase(const DeskScene& scene);
    void huntSnowman(const DeskScene& scene);
    void show();
    void hide();

    Services m_services;
    bool m_started = false;
    std::optional<Yeti> m_yeti;
    std::unique_ptr<YetiPanel> m_panel;
    DeskBoards m_shotBoards{m_services.figures, m_services.space}; // outlives the shots
    std::map<std::uint64_t, std::unique_ptr<SnowballPanel>> m_shotPanels;
    std::set<int> m_prey;
    bool m_choppingTree = false;
    bool m_chasing = false;
};

} // namespace nivola::visitors
