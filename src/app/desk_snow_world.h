#pragma once

#include "app/layer.h"
#include "app/ports/desk_world.h"
#include "desk/snowballs.h"
#include "desk/snowman_cards.h"
#include "deskkit/desk_screen.h"
#include "fight/snowman_fight.h"
#include "friends/friends_train.h"
#include "platform/null_desktop.h"
#include "platform/outside_clicks.h"
#include "trees/christmas_trees.h"
#include "trees/tree_card_windows.h"
#include "trees/tree_limit_snowman_show.h"
#include "visitors/snowballs_snowmen.h"
#include "visitors/visitors.h"

#include <functional>
#include <memory>
#include <vector>

namespace nivola::platform {
class Desktop;
} // namespace nivola::platform

namespace nivola::app {

// The desk snow world (`Snowballs`) and what lives in it, the Christmas trees, the snowman
// fight and the visitors, as the shell calls them, with the snowman's and the tree's dress-up cards. GUI thread
// only.
class DeskSnowWorld final : public DeskWorld, private TreeGrowing, private DeskTrain {
public:
    // The desktop, when there is one, tells the wishes' trips whether the displays sleep and the
    // user asked for less motion; an opened gift or letter and a delivery run ask `askReview`
    // for a review.
    explicit DeskSnowWorld(const Snowballs::Services& services, const Desktop* desktop = nullptr,
        std::function<void(const QString& reason, double delay)> askReview = {});
    ~DeskSnowWorld() override;

    SnowballFeed& feed() override { return m_snowballs.feed(); }
    SnowmanFight& fight() override { return m_fight; }
    TreeGrowing& trees() override { return *this; }
    Visitors& visitors() { return m_visitors; }
    SnowploughDrive& plough() override { return m_visitors.plough(); }
    SantaVisit& santa() override { return m_visitors.santa(); }
    YetiVisit& yeti() override { return m_visitors.yeti(); }
    ElvesVisit& elves() override { return m_visitors.elves(); }
    WishTrip& wishes() override { return m_visitors.wishTrip(); }
    DeskTrain& train() override { return *this; }
    void setFriends(Friends* friends) override { m_friendsTrain.setFriends(friends); }
    void serveOutbox(Outbox& outbox) override { m_friendsTrain.serveOutbox(outbox); }
    const Snowballs& snowballs() const { return m_snowballs; }
    FriendsTrain& friendsTrain() { return m_friendsTrain; }
    ChristmasTrees& christmasTrees() { return m_trees; }
    TreeLimitSnowmanShow& limitSnowman() { return m_limitSnowman; }

private:
    // TreeGrowing.
    bool running() const override { return m_trees.running(); }
    bool hasLedges() const override { return !m_trees.ledges().empty(); }
    void grow() override { m_trees.grow(); }

    // DeskTrain.
    void sendTrain() override { m_visitors.train().send(); }
    Train::Summons summonTrain() override { return m_friendsTrain.summon(std::nullopt, std::nullopt); }

    // Each card hears the presses elsewhere on its own: closing one never deafens the other.
    std::unique_ptr<OutsideClicks> m_snowmanClicks;
    std::unique_ptr<OutsideClicks> m_treeClicks;
    SnowmanCards m_snowmanCards;
    TreeCardWindows m_treeCards;
    Snowballs m_snowballs;
    FigureWindow::Services m_figures; // the tree panels keep it
    TreeLimitSnowmanShow m_limitSnowman;
    ChristmasTrees m_trees;
    SnowmanFight m_fight;
    SnowballsSnowmen m_snowmen{m_snowballs};
    Visitors m_visitors;
    NullFrontmostApplication m_noFrontmost; // without a desktop, the keyboard goes back nowhere
    FriendsTrain m_friendsTrain;
};

} // namespace nivola::app
