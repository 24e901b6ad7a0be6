#pragma once

#include "deskkit/desk_screen.h"
#include "kit/figure/figure_window.h"
#include "platform/coordinate_space.h"
#include "visitors/layer.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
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
class ClockTimer;
} // namespace nivola::platform

namespace nivola::visitors {

class SantaPanel;
class WishStage;

// A wish the user sent, shown on the desktop: a pinned note folds into a present, a sleigh of
// its own swoops in, takes it and flies off leaving sparks. Wishes wait for a free moment (not
// while the game holds the attention, not while Santa's own visit shows unless they waited a
// minute) and the ones that arrive meanwhile fly together. Nothing is stored; the wish's text is
// sent by the form. Times are seconds of the media clock. GUI thread only.
class WishTrip {
public:
    struct Services {
        Clock& clock;
        UsageEvents& events;
        AttentionQueue& attention;
        RandomSource& random;
        FigureWindow::Services figures; // the sleigh and the stage stand on them
        std::function<CoordinateSpace()> coordinates; // the screens as they are now
        // The screen the trip flies over: the program's focused window's, else the primary, else
        // the first; none without a screen.
        std::function<std::optional<DeskScreen>(const CoordinateSpace&)> screen = &currentScreen;
        std::function<bool()> santaVisible; // Santa's own visit shows
        std::function<bool()> displaysAsleep;
        std::function<bool()> reduceMotion;
    };

    static constexpr double frameInterval = 1.0 / 60;
    static constexpr double firstCheck = 0.9; // after the first wish, and after a flight with more waiting
    static constexpr double checkInterval = 0.5;
    static constexpr double longestWait = 60; // behind Santa's own visit
    static constexpr double gentleLength = 6;
    static constexpr double grabAt = 4.8; // the sleigh hovers over the present
    static constexpr double sparksFrom = 5.15;
    static constexpr double sparkInterval = 0.06;
    static constexpr double sparkLife = 0.9;
    static constexpr int sparkLayers = 18;

    // One flight over one screen, in global points (y up).
    struct Plan {
        QRectF screen;
        double floor = 0; // where the present stands
        double x = 0; // where the note and the present stand
        double way = 1; // +1 coming from the left
        double scale = 1;
        double start = 0; // the sleigh's first x
        double target = 0; // its x at the pick-up
        double rise = 0; // the approach's height above its end
        double climb = 0; // the departure's upward acceleration
        bool gentle = false; // reduced motion: everything fades in place
        double end = 0; // the show's length, set at the take-off

        // The plan over a screen of `frame` and `visible` frame; bit 17 of `bits` set comes from
        // the right.
        static Plan make(bool gentle, const QRectF& frame, const QRectF& visible, std::uint64_t bits);
        // The present stands on a dock.
        bool onDock() const { return floor > screen.y() + 4; }
        // The middle of the sleigh's bottom at `t`.
        QPointF position(double t) const;
        struct Pose {
            QPointF point; // the carried present's
            double tilt = 0;
        };
        Pose pose(double t) const;
        // How long the sleigh takes to leave the screen after the take-off.
        double flightTime() const;
    };

    // How one thing on the stage shows: where its anchor stands (global points), turned after
    // being scaled.
    struct Item {
        QPointF position;
        double rotation = 0;
        QSizeF scale{1, 1};
        double opacity = 0;
    };
    // Everything the trip shows at one time.
    struct Scene {
        Item note;
        Item present;
        std::vector<Item> sparks; // at most 15
        QPointF sleigh; // the middle of its bottom
        double tilt = 0;
        double sleighAlpha = 0;
        double gallop = 0; // the gallop's time
        double armAngle = 0;
    };
    static Scene scene(const Plan& plan, double t);

    explicit WishTrip(Services services);
    ~WishTrip();
    WishTrip(const WishTrip&) = delete;
    WishTrip& operator=(const WishTrip&) = delete;

    // The wish form sent `text`: it flies at the next free moment, with the wishes that wait.
    void start(const QString& text);

    bool flying() const { return m_flying; }
    const QString& words() const { return m_words; }
    int waiting() const { return m_waiting; }
    int carried() const { return m_carried; }
    const std::optional<Plan>& plan() const { return m_plan; }
    // The current flight's stage and sleigh.
    WishStage* stage() { return m_stage.get(); }
    SantaPanel* sleigh() { return m_sleigh.get(); }

    // The screen of the program's focused window, else the primary, else the first.
    static std::optional<DeskScreen> currentScreen(const CoordinateSpace& space);

private:
    void tick();
    void takeOff(double now);
    void finish(double now);
    void show(double t);

    Services m_services;
    bool m_flying = false;
    QString m_words;
    int m_waiting = 0;
    int m_carried = 0;
    std::optional<Plan> m_plan;
    double m_askedAt = 0;
    double m_startedAt = 0;
    double m_checkAt = 0;
    std::unique_ptr<ClockTimer> m_timer;
    CoordinateSpace m_space{std::vector<ScreenArea>{}}; // the flight's panels place themselves in it
    std::unique_ptr<WishStage> m_stage;
    std::unique_ptr<SantaPanel> m_sleigh;
};

} // namespace nivola::visitors
