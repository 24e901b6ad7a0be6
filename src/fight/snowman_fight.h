#pragma once

#include "core/daily_visits.h"
#include "deskkit/desk_inhabitant.h"
#include "deskkit/desk_scene.h"
#include "fight/fight_bout.h"
#include "fight/layer.h"
#include "kit/figure/figure_window.h"
#include "platform/case_names.h"
#include "platform/coordinate_space.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::core {
class AttentionQueue;
class RandomSource;
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
class Defaults;
} // namespace nivola::platform

namespace nivola::snowman {
class SnowmanFightPanel;
} // namespace nivola::snowman

namespace nivola::weather {
class SnowballFeed;
} // namespace nivola::weather

namespace nivola::fight {

// Now and then two snowmen rise out of the snow at the bottom of a screen and fight a short
// scripted snowball fight on a stage of their own. This is the show's controller: a schedule of
// a few hours between natural fights (a fight is due at least once a day), the fight the user
// sends, the choice of screen, stage and story, the bout run frame by frame, the fighters' flight
// from the snowplough. It lives in the snow world, which starts, steps and stops it; it has no
// timer of its own, and stands still while the game holds the user's attention. GUI thread only.
class SnowmanFight final : public DeskInhabitant {
public:
    // The four stories.
    enum class Variant { quick, longStory, both, backstab };

    struct Services {
        SnowballFeed& feed; // a crumbling fighter throws its snow into the weather
        Defaults& defaults; // the date of the last natural fight
        Clock& clock;
        UsageEvents& events;
        AttentionQueue& attention; // while it holds the focus, no fight and no schedule run
        RandomSource& random;
        FigureWindow::Services figures; // the stage's window stands on them
        std::function<CoordinateSpace()> coordinates; // the screens as they are now
        // Another show holds the stage: no fight starts, though one under way goes on.
        std::function<bool()> held = {};
    };

    static constexpr double showScale = 22.0 / 29.0;
    // Natural fights come this many seconds apart.
    static constexpr DailyVisits::Wait wait{7200, 14400};
    // The fighters flee a snowplough nearer than this, and no fight starts this near one.
    static constexpr double panicDistance = 420;
    // An ended story stays on stage while its mounds melt away.
    static constexpr double afterEnd = 1.3 + 0.6;

    explicit SnowmanFight(Services services);
    ~SnowmanFight() override;
    SnowmanFight(const SnowmanFight&) = delete;
    SnowmanFight& operator=(const SnowmanFight&) = delete;

    // The schedule starts, unless the focus is held: then once it is given back.
    void start(double now) override;
    // The snow world is rebuilt: no bout, nothing sent, no fight scheduled until `start`.
    void stop() override;
    // The world holds it while the focus is held: the bout ends, a natural one putting the next
    // fight a wait away. Resumed, the schedule starts, or goes on moved by the paused span.
    void pause(double now) override;
    void resume(double now) override;
    // One frame: the schedule, a bout started when due or sent, the bout itself, on the screens
    // the fight may use and away from the snowplough. Nothing while the focus is held.
    void step(const DeskScene& scene) override;
    // Thrown balls fly past the stage.
    bool hit(const FlyingBall& ball) override;
    // Where the fighters on stage stand, for the other visitors to keep clear of.
    std::vector<Obstacle> obstacles() const override;
    // The user asks for a fight, of this story or any; the next step starts it.
    void send(std::optional<Variant> variant = std::nullopt);

    const std::optional<Bout>& bout() const { return m_bout; }
    const DailyVisits& visits() const { return m_visits; }
    // The stage, made on first use and kept.
    SnowmanFightPanel& panel();

private:
    void startBout(const std::vector<VisitScreen>& screens, const std::optional<PloughRun>& plough, double now);
    std::vector<VisitScreen> candidates(const std::vector<VisitScreen>& screens) const;
    Variant chooseVariant(std::optional<Variant> asked);
    Story writeStory(Variant variant, double minX, double maxX);
    void panic(double front, double way);
    void flushEffects();
    void draw(bool shown, double dt);
    void endBout(double now);
    void hidePanel();

    Services m_services;
    bool m_started = false; // between `start` and `stop`
    std::optional<Bout> m_bout;
    DailyVisits m_visits;
    bool m_sent = false;
    std::optional<Variant> m_sentVariant;
    std::optional<Variant> m_lastVariant;
    int m_turn = 0; // bouts started; picks the screen in turn
    std::optional<Ending> m_lastEnding;
    std::unique_ptr<SnowmanFightPanel> m_panel;
};

} // namespace nivola::fight

namespace nivola::platform {

template <>
struct CaseNames<fight::SnowmanFight::Variant> {
    static constexpr const char* name(fight::SnowmanFight::Variant variant)
    {
        switch (variant) {
        case fight::SnowmanFight::Variant::quick:
            return "quick";
        case fight::SnowmanFight::Variant::longStory:
            return "long";
        case fight::SnowmanFight::Variant::both:
            return "both";
        case fight::SnowmanFight::Variant::backstab:
            return "backstab";
        }
        return nullptr;
    }
};

} // namespace nivola::platform
