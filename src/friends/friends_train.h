#pragma once

#include "deskkit/desk_inhabitant.h"
#include "deskkit/desk_scene.h"
#include "friends/friends.h"
#include "friends/layer.h"
#include "friends/outbox.h"
#include "friends/records.h"
#include "friends/send_bubble.h"
#include "friends/send_bubble_model.h"
#include "visitors/train/train.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class CoordinateSpace;
class Defaults;
class FrontmostApplication;
} // namespace nivola::platform

namespace nivola::trees {
class ChristmasTrees;
} // namespace nivola::trees

namespace nivola::visitors {
class DeskGifts;
class DeskSnowmen;
class TrainVisit;
} // namespace nivola::visitors

namespace nivola::weather {
class SnowballFeed;
} // namespace nivola::weather

namespace nivola::friends {

// The train's friends side on the desktop, an inhabitant of the snow world stepped after the
// visitors: the called train's send bubble (opened when the train waits, fed with what stands on
// the desktop, its send posted through the friends service and then handed to the train), what
// the friends tab takes off the desktop through the outbox, and the friends' deliveries the train
// brings (a snowman stood on the ground, a tree planted, a letter dropped from the roof). A
// delivery's parts leave the friends' queue as they reach the user: what was put down at once, a
// letter when it is opened; what could not be put down comes again. Each frame it first acts on
// what the train did, taken from it. GUI thread only.
class FriendsTrain final : public QObject, public DeskInhabitant {
    Q_OBJECT
public:
    static constexpr double refreshInterval = 0.5; // s between two looks at what could be sent
    static constexpr double closeAfterSend = 6; // s from a send to the bubble closing
    static constexpr float arrivalPuffArea = 220; // square points
    static constexpr double treePuffLift = 20; // above the screen's bottom

    // An aggregate: wherever it is made, every reference is named.
    struct Services { // NOLINT(cppcoreguidelines-pro-type-member-init)
        TrainVisit& train;
        DeskGifts& letters; // where the train's letters lie
        DeskSnowmen& snowmen;
        Defaults& defaults; // "friendName", the bubble's "trainsExplained"
        UsageEvents& events;
        FigureWindow::Services figures; // the bubble's panel stands on them
        FrontmostApplication& frontmost; // whose window gets the keyboard back from the bubble
        const CoordinateSpace& space; // the screens as the snow world reads them
        ChristmasTrees* trees = nullptr; // none: trees are neither sent nor planted
        SnowballFeed* feed = nullptr; // puffs of snow
    };

    // `services` outlive this.
    explicit FriendsTrain(const Services& services, QObject* parent = nullptr);
    ~FriendsTrain() override;

    // The friends service; none: no bubble opens and no delivery comes.
    void setFriends(Friends* friends);
    // Gives the friends tab's outbox the desktop's actions, holding this weakly.
    void serveOutbox(Outbox& outbox);

    // Calls the train to carry something to `to`, or what was picked on its card.
    Train::Summons summon(const std::optional<Friend>& to, const std::optional<SendBubbleModel::Picked>& picked);

    // The send button of a snowman's or a tree's card: calls the train for it. None when it
    // comes, else the text that says why not, for the card: nobody to send to, the train busy,
    // or no snow.
    std::optional<QString> sendFromCard(qint64 id, SendBubbleModel::Picked::Kind kind);

    // What stands on the desktop that could be sent.
    std::vector<Outbox::Tree> sendableTrees() const;
    std::vector<Outbox::Snowman> sendableSnowmen() const;

    // The open bubble, if any.
    SendBubble* bubble() { return m_bubble.get(); }

    void start(double now) override;
    // The world goes: the bubble closes at once.
    void stop() override;
    void step(const DeskScene& scene) override;
    bool hit(const FlyingBall& /*ball*/) override { return false; }

private:
    std::optional<Delivery> nextDelivery() const;
    void openSendBubble(QPointF anchor, const QRectF& screen);
    // The bubble's send: posts, then hands the load to the waiting train and closes the bubble
    // 6 s later. Throws the post's error.
    QCoro::Task<> sendCargo(Friend to, Cargo cargo, std::optional<QString> card, QPointer<SendBubble> bubble);
    void cancelSend();
    void closeSendBubble();
    void closeNow();
    void refreshBubble(double now);
    bool pick(const std::optional<Outbox::Tree>& tree, const std::optional<Outbox::Snowman>& snowman);
    void takeTree(qint64 id);
    void takeSnowman(qint64 id);
    // The delivery the running train carries.
    std::optional<Delivery> running() const;
    // What the train did since the last frame, acted on in order.
    void actOnTrain();
    void act(const Train::Ready& ready);
    // The thing the train's elf reached: it rides the wagon from here on.
    void act(const Train::Took& took);
    // The load settled on the wagon: a puff of snow.
    void act(const Train::Landed& landed);
    void act(const Train::TreePlaced& arrived);
    void act(const Train::SnowmanPlaced& arrived);
    void act(const Train::NoteDropped& dropped);
    // The visitors ask for the review.
    void act(const Train::Delivered& /*delivered*/) { }
    void act(const Train::Left& left);
    void cargoTaken(const SendBubbleModel::Picked& picked, QPointF point);
    // Every frame: the riders and the riding tree follow the wagon, a friend's load boards it.
    void rideTrain();
    void loadDelivery(const Cargo& cargo, Vec2d carryPoint);
    void dropRiders();
    void dropRidingTree();
    // A part of the delivery reached the user.
    void reached(qint64 delivery, Friends::Arrived part);
    void puff(QPointF point, const QRectF& screen);

    Services m_services;
    QPointer<Friends> m_friends;
    std::unique_ptr<SendBubble> m_bubble;
    std::optional<Friend> m_askedFor;
    std::optional<SendBubbleModel::Picked> m_askedCargo;
    std::optional<SendBubbleModel::Picked> m_fetching; // what the train's elf walks to
    double m_refreshedAt = 0;
    double m_now = 0;
    std::optional<int> m_ridingTree;
    std::optional<qint64> m_loaded; // the delivery whose load boarded this run
    int m_lettersLying = 0;
};

} // namespace nivola::friends
