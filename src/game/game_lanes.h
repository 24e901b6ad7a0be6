#pragma once

#include "game/game_match.h"
#include "game/game_rules.h"
#include "game/layer.h"
#include "game/scene/node.h"

#include <QPointF>
#include <array>
#include <map>

namespace nivola::core {
class RandomSource;
} // namespace nivola::core

namespace nivola::game {

class GameArt;
class GameRigs;
class HealthBar;
class Scene;
class UnitNode;

// The lane of a match in the scene's `world` node: both homes with their igloos, turrets and
// owners, the units, shots and drops, and the puffs, shakes and cheers the match's events make;
// the homes' health bars in the `hud` node. It only reads the match and draws; what is heard,
// the banners and the end of a match are the scene's. Origin at the bottom left, y up.
class GameLanes {
public:
    // Where the lane begins, in from either end of the strip.
    static constexpr double laneInset = 150;

    struct Services {
        GameArt& art;
        GameRigs& rigs;
        RandomSource& random; // the figures' stagger and the puffs, drawn in the order events come
    };

    // Builds the homes into `world` and the bars into `hud` after what it holds already; the
    // scene gives the width.
    GameLanes(const Scene& scene, Node& world, Node& hud, Services services);

    // Places the homes, bars and units for the scene's width.
    void layout();
    // The igloo and turrets for the army's age when it changed; whether it did.
    bool showAge(GameSide side, const GameArmy& army);
    void showTurrets(GameSide side, const GameArmy& army);
    void refreshHealth(const GameMatch& match);
    // Draws what the event names; false when the figure it names is not on the lane.
    bool show(const GameEvent& event, const GameMatch& match);
    // One frame: the units walk, stack, and the shots and drops fly on.
    void update(double dt, const GameMatch& match);
    void stackUnits(const GameMatch& match);
    // Back to a fresh lane: no figures, the homes standing at rest.
    void reset();

    const std::map<int, UnitNode*>& units() const { return m_units; }
    const std::map<int, SpriteNode*>& drops() const { return m_drops; }
    Node* world() const { return &m_world; }
    SpriteNode* igloo(GameSide side) const { return m_igloos[index(side)]; }
    HealthBar* health(GameSide side) const { return m_healths[index(side)]; }

private:
    static std::size_t index(GameSide side) { return std::size_t(side); }
    double width() const;
    void placeTurrets(GameSide side);
    QPointF turretMuzzle(GameSide side, int seat) const;
    QPointF seatPosition(GameSide side, int seat) const;
    void moveShots(const GameMatch& match);
    void placeShot(SpriteNode& sprite, const GameShot& shot) const;
    void moveDrops(const GameMatch& match);
    void showDeath(UnitNode& node, const GameUnit& unit);
    void showShot(const GameShot& shot);
    void showEvolved(GameSide side);
    void showEnd(GameSide winner);
    void cheer(GameSide side, bool forever);

    const Scene& m_scene;
    Node& m_world;
    Services m_services;
    std::map<int, UnitNode*> m_units;
    std::map<int, SpriteNode*> m_shots;
    std::map<int, SpriteNode*> m_drops;
    std::array<Node*, 2> m_homes{};
    std::array<SpriteNode*, 2> m_igloos{};
    std::array<std::array<SpriteNode*, 4>, 2> m_turrets{};
    std::array<std::array<double, 4>, 2> m_turretScales{{{1, 1, 1, 1}, {1, 1, 1, 1}}};
    std::array<SpriteNode*, 2> m_owners{};
    std::array<HealthBar*, 2> m_healths{};
    std::array<int, 2> m_shownAges{-1, -1};
};

} // namespace nivola::game
