#pragma once

#include "game/game_match.h"
#include "play/layer.h"
#include "play/match_messages.h"

#include <optional>

namespace nivola::play {

// The host's picture of its match, every 0.1 s ("t": "s"): both armies, the units, shots and
// landed-delay drops in the match's order, and "w" once the match is decided. Sides and
// positions are the host's; only the guest's own army (krampus) carries its purse and queue.
Message snapshot(const GameMatch& match);

// The numbers a snapshot writes that its reader, `SnapshotMirror`, reads back.
namespace snapshot_code {

constexpr int emptySeat = -1;
// A shot's target when it is an igloo, in the host's numbers; a unit's id otherwise.
constexpr int santaIgloo = -1;
constexpr int krampusIgloo = -2;

// A turret seat as one number: the turret's kind × 10 + its age, or `emptySeat`.
int seatCode(const std::optional<GameTurret>& turret);

} // namespace snapshot_code

} // namespace nivola::play
