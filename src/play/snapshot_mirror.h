#pragma once

#include "game/game_match.h"
#include "play/allowance.h"
#include "play/layer.h"
#include "play/match_messages.h"

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace nivola::play {

// What a guest knows of the host's match, rebuilt from each snapshot onto a local match that is
// mirrored (the guest's army is santa) and never stepped; between snapshots the units glide.
class SnapshotMirror {
public:
    // What one snapshot may hold, so a peer cannot make the guest build without end.
    static constexpr std::size_t mostUnits = 64;
    static constexpr std::size_t mostShots = 128;
    static constexpr std::size_t mostDrops = 64;
    // What may come new: so many a second, with room for so many at once, far more than a match
    // makes (a unit in training at least 1.2 s a side; four turrets and fourteen ranged units a
    // side firing at most every half second and second; 22 drops a special, a minute apart). A
    // lane full of units seen at once, as after a reconnection, shows over a second or two;
    // beyond that a newcomer waits for a later snapshot.
    static constexpr double mostNewUnitsASecond = 10;
    static constexpr double mostNewUnitsAtOnce = 5;
    static constexpr double mostNewShotsASecond = 100;
    static constexpr double mostNewShotsAtOnce = 50;
    static constexpr double mostNewDropsASecond = 5;
    static constexpr double mostNewDropsAtOnce = 44; // both sides' specials

    struct Glide {
        double from = 0; // fractions of the lane
        double to = 0;
    };

    // Applies one snapshot to the guest's match, recording what it shows happened. Its numbers are
    // held within what a match can hold.
    void apply(const Message& message, GameMatch& match);
    // One frame between snapshots: units glide over `gap`, shots fly, drops fall; the allowance
    // for newcomers refills.
    void glide(GameMatch& match, double dt);

    std::vector<std::shared_ptr<GameUnit>> units;
    std::map<int, std::shared_ptr<GameUnit>> byID;
    std::map<int, Glide> glides;
    std::vector<GameShot> shots;
    std::vector<GameDrop> drops;
    double time = 0; // the host's match time of the last snapshot
    double since = 0; // s since the last snapshot
    double gap = 0.1; // the smoothed interval between snapshots

private:
    void applyArmies(const Message& message, GameMatch& match, std::vector<GameEvent>& happened);
    void applyUnits(const Message& message, double length, std::vector<GameEvent>& happened);
    void applyShots(const Message& message, double length, std::vector<GameEvent>& happened);
    void applyDrops(const Message& message, double length, std::vector<GameEvent>& happened);

    Allowance m_newUnits{mostNewUnitsASecond, mostNewUnitsAtOnce};
    Allowance m_newShots{mostNewShotsASecond, mostNewShotsAtOnce};
    Allowance m_newDrops{mostNewDropsASecond, mostNewDropsAtOnce};
};

} // namespace nivola::play
