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
#include <cstdint>
#include <functional>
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
class GameLanes;
class GameResources;
class GameRigs;
class MatchLink;

// One match of the strategy game on the strip. It owns the match, the computer opponent and the
// sounds, and wires them to its three views: the lane (`GameLanes`), the heads-up display
// (`GameHud`) and the cards over them (`GameCards`). It hands the player's orders to the match
// or the link, and what the match's events sound like, the banners and the end are its own.
// Origin at the bottom left, y up.
class GameScene final : public Scene {
public:
    static constexpr double height = 344;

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
    // The two players' name tags of an online match, once the opponent is known.
    void updateNameTags();

    void refreshHUD();
    void chooseDifficulty(GameDifficulty difficulty);

    // One frame at the time stamp, in seconds; the actions follow.
    void update(double time);
    // The lane draws the event; the scene plays its sound, shows its banner or ends the match.
    void show(const GameEvent& event);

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
    GameLanes& lanes() const { return *m_lanes; }
    GameHud& hud() const { return *m_hudView; }
    GameCards& cards() const { return *m_cards; }
    const std::vector<Node*>& nameTags() const { return m_nameTags; }
    GameButton* muteButton() const { return m_muteButton; }
    GameButton* closeButton() const { return m_closeButton; }
    GameButton* hideButton() const { return m_hideButton; }

private:
    std::uint64_t freshSeed() const;
    double width() const { return size().width(); }
    void placeNameTags();
    void buildHUD();
    void placeHUD();
    void showMenu();
    void announceEvolved(GameSide side);
    void endMatch(GameSide winner);
    void showBanner(const QString& text);
    void restart();
    void refused();
    // Hands the player's order to its one sink; true when taken.
    bool give(const GameOrder& order);
    bool hit(const GameButton& button, QPointF point) const;

    Services m_services;
    MatchLink* m_link;
    GameSounds m_sounds;
    std::unique_ptr<GameMatch> m_match;
    KrampusBrain m_brain;
    std::vector<Node*> m_nameTags;
    int m_shownSeconds = -1;
    Node* m_hud;
    std::unique_ptr<GameLanes> m_lanes;
    std::unique_ptr<GameHud> m_hudView;
    std::unique_ptr<GameCards> m_cards;
    GameButton* m_muteButton = nullptr;
    GameButton* m_closeButton = nullptr;
    GameButton* m_hideButton = nullptr;
    Node* m_banner = nullptr;
};

} // namespace nivola::game
