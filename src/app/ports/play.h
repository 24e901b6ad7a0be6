#pragma once

#include "app/ports/friends.h"

#include <QString>
#include <functional>

// What the program's shell calls on online play and the player's account. Their own code fills
// the delegate's connection points; until then the steps that use them are skipped and the
// menu's online games do nothing. GUI thread only.

namespace nivola {

class ServerAPI;

// Matches against friends and strangers.
class FriendPlay {
public:
    virtual ~FriendPlay() = default;

    // Keeps the web API client for the match calls and opens the invite line; once per process.
    virtual void start(ServerAPI& api) = 0;
    // An online match with `destination`, asking for a player name first when there is none.
    virtual void playFriend(const Friend& destination) = 0;
    // An online match against a player found by matchmaking.
    virtual void playStranger() = 0;
};

// The player's account.
class Player {
public:
    virtual ~Player() = default;

    // Fetches the profile through `api`; `named` receives the player's name once it is chosen.
    virtual void start(ServerAPI& api, std::function<void(const QString& name)> named) = 0;
};

} // namespace nivola
