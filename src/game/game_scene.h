#pragma once

#include "game/game_match.h"
#include "game/game_rules.h"
#include "game/game_sounds.h"
#include "game/krampus_brain.h"
#include "game/layer.h"
#include "game/scene/scene.h"

#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::core {
class RandomSource;
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
class Defaults;
} // namespace nivola::platform

namespace nivola::game {

class Avatars;
class GameArt;
class GameButton;
class GameCards;
class GameHud;
class GameResources;
class GameRigs;
class HealthBar;
class MatchLink;
class UnitNode;

// One match of the strategy game on the strip: the lane with both homes, the units, shots and
// drops, the heads-up display and its picker, the difficulty menu, notices and the finish card.
// It owns the match, the computer opponent and the sounds. Origin at the bottom left, y up.
class GameScene final : public Scene {
public:
    static constexpr double height = 344;
    static constexpr double laneInset = 150;

    struct Services {
        Defaults& defaults;
        Clock& clock;
        SoundOutput& output;
        const GameResources& resources;
        GameArt& art;
        GameRigs& rigs;
        Avatars& avatars;
        UsageEvents& usage;
        RandomSource& random; // the figures' stagger and the puffs
        std::function<std::uint64_t()> seed; // 8 random bytes; the system's when empty
    };

    enum class ArmyOrder { evolve, special };

    GameScene(QSizeF size, Services services, MatchLink* link = nullptr);
    ~GameScene() override;

    // The strip's new size; the lane follows.
    void resize(QSizeF size);
    void layout();
    void showTurrets(GameSide side);
    void placeTurrets(GameSide side);
    QPointF turretMuzzle(GameSide side, int seat) const;
    void updateNameTags();
    void placeNameTags();

    void refreshHUD();
    void showMenu();
    void chooseDifficulty(GameDifficulty difficulty);

    // One frame at the time stamp, in seconds; the actions follow.
    void update(double time);
    void stackUnits();
    void placeShot(SpriteNode& sprite, const GameShot& shot) const;
    void show(const GameEvent& event);
    void cheer(GameSide side, bool forever);
    void showBanner(const QString& text);

    std::vector<GameButton*> clickables() const;
    bool isInteractive(QPointF point) const;
    // Everywhere `isInteractive` holds, in scene points, so the window takes exactly that.
    QPainterPath interactiveArea() const;
    // The pointer at the point, or outside anything interactive; whether a button is under it.
    bool hover(std::optional<QPointF> point);
    // Presses the first live button under the point; whether one was pressed.
    bool mouseDown(QPointF point);
    void orderUnit(UnitKind kind);
    void orderArmy(ArmyOrder order);
    void togglePicker();
    void buildTurret(TurretKind kind);
    void pressSeat(int seat);
    void toggleMute();
    void restart();

    void startMatch(GameDifficulty difficulty);
    void showNotice(const QString& text, const QString& buttonTitle);
    void showFoundPlayer();
    void showFinish(bool santaWon);
    // The points an online match earned or cost, and newly unlocked avatars, in pills above the
    // finish card; they stay until the strip closes.
    void showPointsChange(int points, bool newAvatars);
    // The card after the user blocked the opponent of an online match; never over a finish card.
    void showBlocked();

    std::function<void()> onClose = [] {};
    std::function<void()> onHide = [] {};
    std::optional<double> last;

    GameSounds& sounds() { return m_sounds; }
    GameMatch& match() { return *m_match; }
    KrampusBrain& brain() { return m_brain; }
    MatchLink* link() const { return m_link; }
    Node* asking() const;
    const std::vector<GameButton*>& askButtons() const;
    Node* finish() const;
    const std::vector<GameButton*>& finishButtons() const;
    const std::vector<Node*>& pointsPills() const;
    Node* banner() const { return m_banner; }
    LabelNode* holdLabel() const;
    const std::vector<Node*>& nameTags() const { return m_nameTags; }
    const std::map<int, UnitNode*>& units() const { return m_units; }
    const std::map<int, SpriteNode*>& shots() const { return m_shots; }
    const std::map<int, SpriteNode*>& drops() const { return m_drops; }
    Node* world() const { return m_world; }
    Node* hud() const { return m_hud; }
    SpriteNode* igloo(GameSide side) const { return m_igloos[index(side)]; }
    SpriteNode* turret(GameSide side, int seat) const { return m_turrets[index(side)][std::size_t(seat)]; }
    SpriteNode* owner(GameSide side) const { return m_owners[index(side)]; }
    HealthBar* health(GameSide side) const { return m_healths[index(side)]; }
    Node* picker() const;
    ShapeNode* card() const;
    LabelNode* gold() const;
    Node* queue() const;
    const std::vector<GameButton*>& unitButtons() const;
    const std::vector<GameButton*>& typeButtons() const;
    const std::vector<GameButton*>& slotButtons() const;
    GameButton* evolveButton() const;
    GameButton* turretButton() const;
    GameButton* specialButton() const;
    GameButton* muteButton() const { return m_muteButton; }
    GameButton* closeButton() const { return m_closeButton; }
    GameButton* hideButton() const { return m_hideButton; }

private:
    static std::size_t index(GameSide side) { return std::size_t(side); }
    std::uint64_t freshSeed() const;
    double width() const { return size().width(); }
    void buildHUD();
    void placeHUD();
    void moveShots();
    void moveDrops();
    void showDeath(UnitNode& node, const GameUnit& unit);
    void showShot(const GameShot& shot);
    void showEvolved(GameSide side);
    void endMatch(GameSide winner);
    void refused();
    // Hands the player's order to its one sink; true when taken.
    bool give(const GameOrder& order);
    bool hit(const GameButton& button, QPointF point) const;
    QPointF seatPoint(GameSide side, int seat) const;

    Services m_services;
    MatchLink* m_link;
    GameSounds m_sounds;
    std::unique_ptr<GameMatch> m_match;
    KrampusBrain m_brain;
    std::vector<Node*> m_nameTags;
    int m_shownSeconds = -1;
    std::map<int, UnitNode*> m_units;
    std::map<int, SpriteNode*> m_shots;
    std::map<int, SpriteNode*> m_drops;
    Node* m_world;
    Node* m_hud;
    std::array<Node*, 2> m_homes{};
    std::array<SpriteNode*, 2> m_igloos{};
    std::array<std::array<SpriteNode*, 4>, 2> m_turrets{};
    std::array<std::array<double, 4>, 2> m_turretScales{{{1, 1, 1, 1}, {1, 1, 1, 1}}};
    std::array<SpriteNode*, 2> m_owners{};
    std::array<HealthBar*, 2> m_healths{};
    std::unique_ptr<GameHud> m_hudView;
    std::unique_ptr<GameCards> m_cards;
    GameButton* m_muteButton = nullptr;
    GameButton* m_closeButton = nullptr;
    GameButton* m_hideButton = nullptr;
    std::array<int, 2> m_shownAges{-1, -1};
    Node* m_banner = nullptr;
};

} // namespace nivola::game
