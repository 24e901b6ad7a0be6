#pragma once

#include "deskkit/desk_inhabitant.h"
#include "deskkit/desk_scene.h"
#include "kit/figure/figure_window.h"
#include "snowman/sent_snowman.h"
#include "visitors/desk_snowmen.h"
#include "visitors/elves/elves.h"
#include "visitors/gift/gift.h"
#include "visitors/gift/quote.h"
#include "visitors/layer.h"
#include "visitors/santa/santa.h"
#include "visitors/snowplough/snowplough.h"
#include "visitors/train/train.h"
#include "visitors/wishes/wish_trip.h"
#include "visitors/yeti/yeti.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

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

namespace nivola::desk {
class SnowballPanel;
} // namespace nivola::desk

namespace nivola::trees {
class ChristmasTrees;
} // namespace nivola::trees

namespace nivola::visitors {

class GiftPanel;
class QuoteCard;
class SantaPanel;
class SnowploughPanel;
class TrainPanel;
class YetiPanel;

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

// The visitors that come to the desktop while it snows, as one inhabitant of the snow world:
// it starts, steps, pauses and stops them with the world, in a fixed order each frame. So far
// the snowplough, the train, Santa, his gift, the wishes' trips, the yeti and the elves. GUI
// thread only.
class Visitors final : public DeskInhabitant {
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
    static constexpr double openBurstArea = 500; // square points

    explicit Visitors(const Services& services);
    ~Visitors() override;
    Visitors(const Visitors&) = delete;
    Visitors& operator=(const Visitors&) = delete;

    // The schedules start, unless the focus is held: then once it is given back.
    void start(double now) override;
    // The snow world goes: every visitor leaves, nothing stays scheduled until `start`.
    void stop() override;
    // The world holds them while the focus is held: every visitor leaves, the schedules wait.
    void pause(double now) override;
    void resume(double now) override;
    void step(const DeskScene& scene) override;
    bool hit(const FlyingBall& ball) override;
    // Where the driving snowplough, the elves' snowman and the running train stand.
    std::vector<Obstacle> obstacles() const override;
    std::optional<PloughRun> ploughRun() const override;

    // The user sends Santa now, along the dock or the screens' bottoms; his next frame starts it.
    void sendSanta(bool onDock);

    // The user sends the snowplough now, along the dock or a screen's bottom; its next frame
    // starts it.
    void sendPlough(bool onDock);

    // The user sends the train on a visit now; its next frame starts it.
    void sendTrain();

    // The user sends the yeti now: for the first snowman standing, else to chop down the newest
    // tree, marked for felling here, else for nothing in particular.
    void sendYeti();
    // The user's snowman leaves on the train (its load settled on the wagon with riders aboard):
    // a free yeti runs after it until the visit ends or no rider is left.
    void chaseTrain();
    // The yeti runs after the train.
    bool yetiChasing() const { return m_yetiChasing; }
    // The user calls the train to send something; what it answers.
    Train::Summons summonTrain();
    // The user sends the elves now, with this ending or one they choose; their next frame may
    // start the scene.
    void sendElves(std::optional<Elves::Ending> ending = std::nullopt);

    // The friends' delivery the train should bring next, if any; asked each frame.
    std::function<std::optional<Delivery>()> deliveries;
    // What the train did since the last take, in order: its steps' events and a called run
    // ended by a pause or a stop. The train's friends side takes them each frame after this
    // step; untaken, a step's events are dropped at the next step, a pause's or a stop's at the
    // one after.
    Train::Events takeTrainEvents();

    Elves& elves() { return m_elves; }
    // An elves scene runs: no snowman fight and no yeti visit begins.
    bool elvesScene() const { return m_elves.scene().has_value(); }
    // Whether a new elves scene may start now.
    ElvesGate elvesGate() const;

    Santa& santa() { return m_santa; }
    // None without a feed and settings to drive with.
    Snowplough* plough() { return m_plough ? &*m_plough : nullptr; }
    // The driving plough's panel and the trail's, once made.
    SnowploughPanel* ploughPanel() { return m_ploughPanels[0].get(); }
    SnowploughPanel* ploughTrailPanel() { return m_ploughPanels[1].get(); }
    // The wishes the wish form sends (`WishTrip::start`).
    WishTrip& wishTrip() { return m_wish; }
    Train& train() { return m_train; }
    // The running train's panel and the trail's, once made.
    TrainPanel* trainPanel() { return m_trainPanels[0].get(); }
    TrainPanel* trailPanel() { return m_trainPanels[1].get(); }
    // None without a feed to throw into.
    Yeti* yeti() { return m_yeti ? &*m_yeti : nullptr; }
    YetiPanel* yetiPanel() { return m_yetiPanel.get(); }
    // The panels of the yeti's snowballs in the air, by shot.
    const std::map<std::uint64_t, std::unique_ptr<SnowballPanel>>& yetiShots() const { return m_shotPanels; }
    // The balls of the snowman the yeti goes for, fixed during a visit; whether it is after a
    // tree marked for felling.
    const std::set<int>& prey() const { return m_prey; }
    bool choppingTree() const { return m_choppingTree; }
    // Some panel of Santa's shows.
    bool santaVisible() const;
    // The day's gift lying on the desktop, and its window.
    Gift* gift() { return m_gift.get(); }
    GiftPanel* giftPanel() { return m_giftPanel.get(); }
    // The card the last opened gift shows, until the next one opens.
    QuoteCard* card() { return m_card.get(); }

    // A friend's note the train drops from its roof at `point`: a letter that falls and settles
    // and, clicked, opens onto a card with the sender's badge; then `opened` is called. Letters
    // lie until they are opened or the world stops.
    void dropLetter(const QString& note, const QString& from, QPointF point, std::function<void()> opened);
    std::size_t letterCount() const { return m_letters.size(); }
    Gift* letter(std::size_t index) { return m_letters.at(index).gift.get(); }
    GiftPanel* letterPanel(std::size_t index) { return m_letters.at(index).panel.get(); }

private:
    void showSanta(const std::optional<Santa::Pose>& pose);
    void hideSanta();
    // Steps the train, acts on what concerns the visitors and keeps its events for the taking.
    void stepTrain(const DeskScene& scene);
    void keepTrainEvents(Train::Events events);
    void showTrain(const Train::Frame& frame);
    void hideTrain();
    void showPlough(const Snowplough::Frame& frame);
    void hidePlough();
    // Santa left the day's gift at `point`; it was opened at `point`.
    void dropGift(QPointF point);
    void openGift(QPointF point);
    void stepGift(const DeskScene& scene);
    void removeGift();
    void stepLetters(const DeskScene& scene);
    void openLetter(Gift* letter, QPointF point);
    // The elves' finished snowman goes to the snow world.
    void leaveStanding(const std::optional<Elves::Built>& built);
    void showCard(const Quote& quote, const std::optional<QString>& badge, const QString& thanks, QPointF point);
    void stepYeti(const DeskScene& scene);
    // True when the yeti went for a tree this frame.
    bool chopTree(const DeskScene& scene);
    void chase(const DeskScene& scene);
    void huntSnowman(const DeskScene& scene);
    void showYeti();
    void hideYeti();

    Services m_services;
    bool m_started = false;
    std::optional<Snowplough> m_plough;
    std::array<std::unique_ptr<SnowploughPanel>, 2> m_ploughPanels; // the drive's, then the trail's
    Santa m_santa;
    std::vector<std::unique_ptr<SantaPanel>> m_santaPanels; // the main one first, made when needed
    TrainLook m_trainLook; // read once
    Train m_train;
    std::array<std::unique_ptr<TrainPanel>, 2> m_trainPanels; // the run's, then the trail's; made when needed
    Train::Events m_trainEvents;
    std::size_t m_trainEventsKept = 0; // how many of them were there at the last step
    std::unique_ptr<Gift> m_gift; // at most one lies on the desktop
    std::unique_ptr<GiftPanel> m_giftPanel;
    std::optional<QPointF> m_pointer; // the last reading, for the gift's presses
    std::vector<VisitScreen> m_screens; // the last frame's
    std::unique_ptr<QuoteCard> m_card;
    struct Letter {
        std::unique_ptr<Gift> gift;
        std::unique_ptr<GiftPanel> panel;
        QString note;
        QString from;
        std::function<void()> opened;
    };
    std::vector<Letter> m_letters;
    std::optional<Yeti> m_yeti;
    std::unique_ptr<YetiPanel> m_yetiPanel;
    std::map<std::uint64_t, std::unique_ptr<SnowballPanel>> m_shotPanels;
    std::set<int> m_prey;
    bool m_choppingTree = false;
    bool m_yetiChasing = false;
    Elves m_elves;
    WishTrip m_wish; // last: it asks the others whether Santa shows
};

} // namespace nivola::visitors
