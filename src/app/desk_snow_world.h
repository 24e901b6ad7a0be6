#pragma once

#include "app/ports/desk_world.h"
#include "desk/snowballs.h"

namespace nivola {

// The desk snow world (`Snowballs`) as the shell calls it, and its snowman fight. The elves, the
// train and the trees are not built yet: each is none, and the calls that need them do nothing.
// GUI thread only.
class DeskSnowWorld final : public DeskWorld, private FightSender {
public:
    explicit DeskSnowWorld(Snowballs::Services services);

    SnowballFeed& feed() override { return m_snowballs.feed(); }
    // Sending to friends comes with the friends' part.
    void setFriends(Friends* /*friends*/) override { }
    void serveOutbox(Outbox& /*outbox*/) override { }

    FightSender* fight() override { return this; }
    Elves* elves() override { return nullptr; }
    Train* train() override { return nullptr; }
    ChristmasTrees* trees() override { return nullptr; }

    void sendPlough(bool alongDock) override { m_snowballs.sendPlough(alongDock); }
    void sendSanta(bool toDock) override { m_snowballs.sendSanta(toDock); }
    void sendYeti() override { m_snowballs.sendYeti(); }
    Train::Summons summonTrain(const std::optional<Friend>& destination) override;

    void sendSnowmen() override { m_snowballs.sendSnowmen(); }
    // Queued for the elves, the train and the trees, which are none yet.
    void sendElves() override { }
    void sendTrain() override { }
    void growTree() override { }

private:
    // The shell has passed the attention queue already.
    void send() override { m_snowballs.fight().send(); }

    Snowballs m_snowballs;
};

} // namespace nivola
