#pragma once

#include "game/game_rules.h"
#include "game/layer.h"
#include "game/scene/node.h"

#include <QColor>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace nivola::game {

class GameButton;

// The cards over a match, in the scene's root above the HUD: the difficulty menu or a notice,
// which wait for an answer; the finish or blocked card; and the points pills above it. Each
// takes the scene's width, where it is centred, and the actions of its buttons.
class GameCards {
public:
    explicit GameCards(Node& root);

    // The choice of difficulty, with the stored one lit.
    void showMenu(double width, qint64 stored, const std::function<void(GameDifficulty)>& choose);
    // A line of text, from a peer or a server too, with one button.
    void showNotice(double width, const QString& text, const QString& buttonTitle, std::function<void()> close);
    // The menu or notice goes: the match has begun.
    void closeAsking();
    // The end of a match: `again`, when given, adds a button to play again.
    void showFinish(double width, const QString& title, const QString& line, std::function<void()> again,
        std::function<void()> close);
    void showBlocked(double width, const QString& title, const QString& line, std::function<void()> close);
    void closeFinish();
    void showPointsChange(double width, int points, bool newAvatars);
    void place(double width);

    Node* asking() const { return m_asking; }
    const std::vector<GameButton*>& askButtons() const { return m_askButtons; }
    LabelNode* holdLabel() const { return m_holdLabel; }
    Node* finish() const { return m_finish; }
    const std::vector<GameButton*>& finishButtons() const { return m_finishButtons; }
    const std::vector<Node*>& pointsPills() const { return m_pointsPills; }

private:
    static std::unique_ptr<GameButton> cardButton(
        double width, QColor fill, const QString& title, std::function<void()> action);
    // A card of a title and a line over their plate.
    static std::unique_ptr<Node> resultCard(std::unique_ptr<LabelNode> title, std::unique_ptr<LabelNode> line);

    Node& m_root;
    Node* m_asking = nullptr;
    std::vector<GameButton*> m_askButtons;
    LabelNode* m_holdLabel = nullptr;
    Node* m_finish = nullptr;
    std::vector<GameButton*> m_finishButtons;
    std::vector<Node*> m_pointsPills;
};

} // namespace nivola::game
