#pragma once

#include "app/layer.h"
#include "visitors/train/train.h"

// What the program's shell calls on the desk snow world: its exchange with the weather, its
// snowman fight and its Christmas trees. GUI thread only.

namespace nivola::fight {
class SnowmanFight;
} // namespace nivola::fight

namespace nivola::friends {
class Friends;
class Outbox;
} // namespace nivola::friends

namespace nivola::visitors {
class ElvesVisit;
class SantaVisit;
class SnowploughDrive;
class WishTrip;
class YetiVisit;
} // namespace nivola::visitors

namespace nivola::weather {
class SnowballFeed;
} // namespace nivola::weather

namespace nivola::app {

// The Christmas trees as the shell grows them.
class TreeGrowing {
public:
    virtual ~TreeGrowing() = default;

    virtual bool running() const = 0;
    // At least one ledge a tree can stand on is known.
    virtual bool hasLedges() const = 0;
    // Grows a tree on a free spot, or refuses at the limit of three.
    virtual void grow() = 0;
};

// The Christmas train as the shell sends and calls it.
class DeskTrain {
public:
    virtual ~DeskTrain() = default;

    // Sends the train on a visit: its next frame starts one.
    virtual void sendTrain() = 0;
    // Calls the train to carry something to a friend: coming, busy, or no snow to run in.
    virtual Train::Summons summonTrain() = 0;
};

// The desk snow world: the snowballs and snowmen on the desktop, and what lives with them.
class DeskWorld {
public:
    virtual ~DeskWorld() = default;

    // The exchange with the weather, which the weather controller reports to.
    virtual SnowballFeed& feed() = 0;
    // The snowman fight, which the menu sends.
    virtual SnowmanFight& fight() = 0;
    // The visitors the menu sends, and the wishes' trips the wish form sends.
    virtual SnowploughDrive& plough() = 0;
    virtual SantaVisit& santa() = 0;
    virtual YetiVisit& yeti() = 0;
    virtual ElvesVisit& elves() = 0;
    virtual WishTrip& wishes() = 0;
    virtual TreeGrowing& trees() = 0;
    virtual DeskTrain& train() = 0;
    // The friends service the train's deliveries and sends go through; none: no bubble, no
    // deliveries.
    virtual void setFriends(Friends* friends) = 0;
    // Gives the friends tab's outbox what stands on the desktop and the train's call.
    virtual void serveOutbox(Outbox& outbox) = 0;
};

} // namespace nivola::app
