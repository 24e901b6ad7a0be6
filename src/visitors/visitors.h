#pragma once

#include "deskkit/desk_inhabitant.h"
#include "kit/figure/figure_window.h"
#include "snowman/sent_snowman.h"
#include "visitors/elves/elves_visit.h"
#include "visitors/gift/desk_gifts.h"
#include "visitors/layer.h"
#include "visitors/santa/santa_visit.h"
#include "visitors/snowplough/snowplough_drive.h"
#include "visitors/train/train_visit.h"
#include "visitors/wishes/wish_trip.h"
#include "visitors/yeti/yeti_visit.h"

#include <QRectF>
#include <QString>
#include <array>
#include <functional>

namespace nivola::core {
class AppSettings;
class AttentionQueue;
} // namespace nivola::core

namespace nivola::platform {
class CoordinateSpace;
} // namespace nivola::platform

namespace nivola::weather {
class SnowballFeed;
} // namespace nivola::weather

namespace nivola::trees {
class ChristmasTrees;
} // namespace nivola::trees

namespace nivola::visitors {

class DeskSnowmen;

// What lets a new elves scene start: room for three more balls on the desktop and no other show
// under way.
struct ElvesGate {
    static constexpr int mostBalls = 27; // with the elves' three, at most thirty

    bool snowballs = false; // the setting, which lets them come on their own
    bool sent = false;
    bool yetiVisit = false;
    bool fightBout = false;
    bool ploughRun = false;
    bool trainRun = false;
    bool dragged = false; // the user drags a ball
    int balls = 0;

    bool open() const
    {
        return (snowballs || sent) && !yetiVisit && !fightBout && !ploughRun && !trainRun && !dragged
            && balls <= mostBalls;
    }
};

// The visitors that come to the desktop while it snows, each an inhabitant of the snow world of
// its own, and the rules between them: who may come while who is out. So far the snowplough,
// the train, Santa, his gift with the friends' letters, the wishes' trips, the yeti and the
// elves. The owner registers `inhabitants()` with the world. GUI thread only.
class Visitors {
public:
    struct Services {
        Defaults& defaults;
        Clock& clock;
        UsageEvents& events;
        AttentionQueue& attention; // while it holds the focus, no visitor and no schedule runs
        RandomSource& random;
        FigureWindow::Services figures; // the visitors' windows stand on them
        const CoordinateSpace& space; // the screens as the snow world reads them; outlives this
        std::function<CoordinateSpace()> coordinates; // the screens as they are now, for the wishes
        std::function<bool()> displaysAsleep = [] { return false; };
        std::function<bool()> reduceMotion = [] { return false; };
        SnowballFeed* feed = nullptr; // an opened gift bursts into snow there
        // Good moments ask for a review, by the lenient rule, after a delay in seconds: an opened
        // gift or letter with its look's name as the reason, the train after a delivery run.
        std::function<void(const QString& reason, double delay)> askReview = {};
        // The snowplough's schedule and route; with the feed, the plough comes. Whether snowballs
        // are on, which lets the elves come on their own.
        const AppSettings* settings = nullptr;
        // The snowmen on the desktop and the trees, which the yeti goes for and the elves make
        // room among; with the feed, the yeti comes.
        DeskSnowmen* snowmen = nullptr;
        ChristmasTrees* trees = nullptr;
        // A snowman fight's bout runs.
        std::function<bool()> fightBout = {};
        // The elves leave a snowman standing: the snowman, the x of its middle, its screen's frame.
        std::function<void(const SentSnowman&, double, const QRectF&)> elvesBuilt = {};
    };

    explicit Visitors(const Services& services);
    ~Visitors();
    Visitors(const Visitors&) = delete;
    Visitors& operator=(const Visitors&) = delete;

    // In the order they step each frame: the plough and the train before Santa, who lifts over
    // them; the yeti, the gift and the letters; last the elves, so that they start only when
    // nobody else is on stage.
    std::array<DeskInhabitant*, 6> inhabitants();

    SnowploughDrive& plough() { return m_plough; }
    TrainVisit& train() { return m_train; }
    SantaVisit& santa() { return m_santa; }
    DeskGifts& gifts() { return m_gifts; }
    YetiVisit& yeti() { return m_yeti; }
    ElvesVisit& elves() { return m_elves; }
    // The wishes the wish form sends (`WishTrip::start`).
    WishTrip& wishTrip() { return m_wish; }

    // Whether a new elves scene may start now.
    ElvesGate elvesGate() const;

private:
    // Where the plough, the elves' snowman and the train stand now, for Santa to lift over.
    std::vector<Obstacle> standing() const;
    // A load settled on the train's wagon: with the user's snowman riding, the yeti runs after it.
    void trainLanded();

    Services m_services;
    SantaVisit m_santa;
    TrainVisit m_train;
    ElvesVisit m_elves;
    WishTrip m_wish;
    SnowploughDrive m_plough;
    YetiVisit m_yeti;
    DeskGifts m_gifts;
};

} // namespace nivola::visitors
