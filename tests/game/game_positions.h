#pragma once

#include "game/game_match.h"
#include "game/layer.h"

#include <algorithm>
#include <memory>

namespace nivola::game {

// How long a lane the tests play on.
inline constexpr double lane = 2000;

// Puts a unit on the lane as training would, at x, ready to strike.
inline std::shared_ptr<GameUnit> place(GameMatch& match, GameSide side, UnitKind kind, double x, int age = 0)
{
    auto unit = std::make_shared<GameUnit>();
    match.nextID += 1;
    unit->id = match.nextID;
    unit->side = side;
    unit->kind = kind;
    unit->age = age;
    unit->stats = UnitStats::lookup(kind, age);
    unit->hp = unit->stats.hp;
    unit->x = x;
    unit->cooldown = 0;
    unit->spacing = 8;
    match.units.push_back(unit);
    return unit;
}

inline long count(const std::vector<GameEvent>& events, GameEvent::Kind kind)
{
    return std::count_if(events.begin(), events.end(), [kind](const GameEvent& e) { return e.kind == kind; });
}

inline const GameEvent* first(const std::vector<GameEvent>& events, GameEvent::Kind kind)
{
    const auto found
        = std::find_if(events.begin(), events.end(), [kind](const GameEvent& e) { return e.kind == kind; });
    return found == events.end() ? nullptr : &*found;
}

// The free space between two bodies; negative when they overlap.
inline double gapBetween(const GameUnit& a, const GameUnit& b)
{
    return std::abs(a.x - b.x) - (a.stats.width + b.stats.width) / 2;
}

} // namespace nivola::game
