#pragma once

#include "app/ports/friends.h"

#include <optional>

// What the program's shell calls on the desk snow world and on what lives in it: the snowman
// fight, the elves, the train and the Christmas trees. The delegate makes the desk world; each
// of those that is not built yet is none, and the menu actions that need it do nothing. GUI
// thread only.

namespace nivola {

class SnowballFeed;

class FightSender {
public:
    virtual ~FightSender() = default;

    // Reports the fight as sent and starts it on the snow world's next step; the fight picks
    // its story.
    virtual void send() = 0;
};

class Elves {
public:
    virtual ~Elves() = default;

    // The elves skip their countdown and start a scene on their next step; the scene picks its
    // ending.
    virtual void setSent() = 0;
};

class Train {
public:
    // The answer to a call of the train.
    enum class Summons { coming, busy, noSnow };

    virtual ~Train() = default;

    // The train starts a visit on its next step instead of waiting for its schedule.
    virtual void setVisitSent() = 0;
};

// The Christmas trees as the shell grows them.
class TreeGrowing {
public:
    virtual ~TreeGrowing() = default;

    virtual bool running() const = 0;
    // At least one surface a tree can stand on is known.
    virtual bool hasShelves() const = 0;
    // Grows a tree on a free spot, or refuses at the limit of three.
    virtual void grow() = 0;
};

// The desk snow world: the snowballs and snowmen on the desktop, and their visitors.
class DeskWorld {
public:
    virtual ~DeskWorld() = default;

    // The exchange with the weather, which the weather controller reports to.
    virtual SnowballFeed& feed() = 0;
    // Set once, right after the snow world is made; none without a friends service.
    virtual void setFriends(Friends* friends) = 0;
    // Gives the outbox its hooks into the snow world; once, at launch.
    virtual void serveOutbox(Outbox& outbox) = 0;

    // Each made on first use, the same object afterwards; none while it is not built.
    virtual FightSender* fight() = 0;
    virtual Elves* elves() = 0;
    virtual Train* train() = 0;
    virtual TreeGrowing* trees() = 0;

    // Visitors sent now, each through the attention queue under its own key.
    virtual void sendPlough(bool alongDock) = 0;
    virtual void sendSanta(bool toDock) = 0;
    virtual void sendYeti() = 0;
    // Calls the train toward the user, to carry something to `destination` when given.
    virtual Train::Summons summonTrain(const std::optional<Friend>& destination) = 0;

    // The queued forms of sending the snowmen, the elves and the train and of growing a tree:
    // each asks the attention queue again under its key and acts when nothing holds it back.
    virtual void sendSnowmen() = 0;
    virtual void sendElves() = 0;
    virtual void sendTrain() = 0;
    virtual void growTree() = 0;
};

} // namespace nivola
