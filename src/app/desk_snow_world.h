#pragma once

#include "app/desk_life.h"
#include "app/ports/desk_world.h"
#include "desk/snowballs.h"
#include "desk/snowman_cards.h"
#include "platform/outside_clicks.h"
#include "trees/tree_card_windows.h"

#include <memory>

namespace nivola {

// The desk snow world (`Snowballs`), its snowman fight and what lives in it besides the snowballs
// (`DeskLife`: the Christmas trees) as the shell calls them, with the snowman's and the tree's
// dress-up cards. The elves and the train are not built yet: each is none, and the calls that
// need them do nothing. GUI thread only.
class DeskSnowWorld final : public DeskWorld, private FightSender {
public:
    explicit DeskSnowWorld(const Snowballs::Services& services);

    SnowballFeed& feed() override { return m_snowballs.feed(); }
    // What lives on the desk besides the snowballs.
    DeskLife& life() { return m_life; }
    // Sending to friends comes with the friends' part.
    void setFriends(Friends* /*friends*/) override { }
    void serveOutbox(Outbox& /*outbox*/) override { }

    FightSender* fight() override { return this; }
    Elves* elves() override { return nullptr; }
    Train* train() override { return nullptr; }
    TreeGrowing* trees() override { return &m_life; }

    void sendPlough(bool alongDock) override { m_snowballs.sendPlough(alongDock); }
    void sendSanta(bool toDock) override { m_snowballs.sendSanta(toDock); }
    void sendYeti() override { m_snowballs.sendYeti(); }
    Train::Summons summonTrain(const std::optional<Friend>& destination) override;

    void sendSnowmen() override { m_snowballs.sendSnowmen(); }
    // Queued for the elves and the train, which are none yet.
    void sendElves() override { }
    void sendTrain() override { }
    void growTree() override;

private:
    // The shell has passed the attention queue already.
    void send() override { m_snowballs.fight().send(); }

    AttentionQueue& m_attention;
    // Each card hears the presses elsewhere on its own: closing one never deafens the other.
    std::unique_ptr<OutsideClicks> m_snowmanClicks;
    std::unique_ptr<OutsideClicks> m_treeClicks;
    SnowmanCards m_snowmanCards;
    TreeCardWindows m_treeCards;
    Snowballs m_snowballs;
    DeskLife m_life;
};

} // namespace nivola
