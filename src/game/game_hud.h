#pragma once

#include "game/game_match.h"
#include "game/game_rules.h"
#include "game/layer.h"
#include "game/scene/node.h"

#include <QImage>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace nivola::game {

class GameArt;
class GameButton;
class GameScene;

// The heads-up display of a match in the scene's `hud` node: the dark card with the gold, the
// unit, evolve, turret and special buttons, the training queue's marks and the turret picker,
// showing the player's (santa's) army. What its buttons do is the scene's.
class GameHud {
public:
    // Builds the pieces into `hud` after what it holds already.
    GameHud(Node& hud, GameArt& art, GameScene& scene);

    void place();
    // The buttons' pictures for the army's new age.
    void showAge(int age);
    // Brings what the pieces show up to the army's state; it only reads it.
    void refresh(const GameArmy& army);

    Node* picker() const { return m_picker; }
    ShapeNode* pickerBack() const { return m_pickerBack; }
    ShapeNode* card() const { return m_card; }
    LabelNode* gold() const { return m_gold; }
    Node* queue() const { return m_queue; }
    const std::vector<GameButton*>& unitButtons() const { return m_unitButtons; }
    const std::vector<GameButton*>& typeButtons() const { return m_typeButtons; }
    const std::vector<GameButton*>& slotButtons() const { return m_slotButtons; }
    GameButton* evolveButton() const { return m_evolveButton; }
    GameButton* turretButton() const { return m_turretButton; }
    GameButton* specialButton() const { return m_specialButton; }

private:
    void buildPicker();
    void refreshPicker(const GameArmy& army);
    void refreshQueue(const GameArmy& army);

    Node& m_hud;
    GameArt& m_art;
    GameScene& m_scene;
    Node* m_picker = nullptr;
    ShapeNode* m_pickerBack = nullptr;
    QImage m_lockIcon;
    QImage m_plusIcon;
    struct PickerState {
        int age = -1;
        int slots = 0;
        std::array<std::optional<std::pair<TurretKind, int>>, GameArmy::seats> turrets; // kind and age

        std::array<bool, 3> affordable{};
        bool seatAffordable = false;
        bool operator==(const PickerState&) const = default;
    };
    std::optional<PickerState> m_pickerState;
    ShapeNode* m_card = nullptr;
    std::vector<GameButton*> m_typeButtons;
    std::vector<GameButton*> m_slotButtons;
    std::vector<GameButton*> m_unitButtons;
    GameButton* m_evolveButton = nullptr;
    GameButton* m_turretButton = nullptr;
    GameButton* m_specialButton = nullptr;
    ShapeNode* m_goldPill = nullptr;
    LabelNode* m_gold = nullptr;
    SpriteNode* m_coin = nullptr;
    Node* m_queue = nullptr;
    int m_shownGold = -1;
};

} // namespace nivola::game
