#pragma once

#include "core/daily_visits.h"
#include "deskkit/obstacle.h"
#include "deskkit/plough_run.h"
#include "deskkit/visit_screens.h"
#include "fight/fight_bout.h"
#include "kit/figure/figure_window.h"
#include "platform/case_names.h"
#include "platform/coordinate_space.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nivola {

class Clock;
class Defaults;
class RandomSource;
class SnowballFeed;
class SnowmanFightPanel;
class UsageEvents;

// Now and then two snowmen rise out of the snow at the bottom of a screen and fight a short
// scripted snowball fight on a stage of their own. This is the show's controller: a schedule of
// a few hours between natural fights (a fight is due at least once a day), the fight the user
// sends, the choice of screen, stage and story, the bout run frame by frame, the fighters' flight
// from the snowplough. The snow world owns it and steps it from its tick; it has no timer of its
// own. GUI thread only.
class SnowmanFight {
public:
    // The four stories.
    enum class Variant { quick, longStory, both, backstab };

    struct Services {
        SnowballFeed& feed; // a crumbling fighter throws its snow into the weather
        Defaults& defaults; // the date of the last natural fight
        Clock& clock;
        UsageEvents& events;
        RandomSource& random;
        FigureWindow::Services figures; // the stage's window stands on them
        std::function<CoordinateSpace()> coordinates; // the screens as they are now
    };

    static constexpr double showScale = 22.0 / 29.0;
    // Natural fights come this many seconds apart.
    static constexpr DailyVisits::Wait wait{7200, 14400};
    // The fighters flee a snowplough nearer than this, and no fight starts this near one.
    static constexpr double panicDistance = 420;
    // An ended story stays on stage while its mounds melt away.
    static constexpr double afterEnd = 1.3 + 0.6;

    explicit SnowmanFight(Services services);
    ~SnowmanFight();
    SnowmanFight(const SnowmanFight&) = delete;
    SnowmanFight& operator=(const SnowmanFight&) = delete;

    // The snow world is rebuilt: no bout, nothing sent, no fight scheduled until `resume`.
    void stop();
    // Visitors come again: the schedule starts, or goes on moved by the paused span.
    void resume(double now);
    // Visitors stay away: the bout ends, a natural one putting the next fight a wait away.
    void pause(double now);
    // The user asks for a fight, of this story or any; the next step starts it.
    void send(std::optional<Variant> variant = std::nullopt);
    // One frame at media time `now`: the schedule, a bout started when due or sent, the bout
    // itself. `screens` are the screens the fight may use; `plough` where the snowplough drives.
    void step(const std::vector<VisitScreen>& screens, const std::optional<PloughRun>& plough, double now, double dt);
    // Where the fighters on stage stand, for the other visitors to keep clear of.
    std::vector<Obstacle> bodies() const;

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
    std::optional<Bout> m_bout;
    DailyVisits m_visits;
    bool m_sent = false;
    std::optional<Variant> m_sentVariant;
    std::optional<Variant> m_lastVariant;
    int m_turn = 0; // bouts started; picks the screen in turn
    std::optional<Ending> m_lastEnding;
    std::unique_ptr<SnowmanFightPanel> m_panel;
};

template <>
struct CaseNames<SnowmanFight::Variant> {
    static constexpr const char* name(SnowmanFight::Variant variant)
    {
        switch (variant) {
        case SnowmanFight::Variant::quick:
            return "quick";
        case SnowmanFight::Variant::longStory:
            return "long";
        case SnowmanFight::Variant::both:
            return "both";
        case SnowmanFight::Variant::backstab:
            return "backstab";
        }
        return nullptr;
    }
};

} // namespace nivola
