#pragma once

#include "game/game_rules.h"
#include "game/layer.h"
#include "game/scene/node.h"

#include <QImage>
#include <QString>

namespace nivola::game {

// An igloo's health: the side's owner figure, a framed bar whose width shows the share left and
// the hit points in numbers, rebuilt only when they change.
class HealthBar : public Node {
public:
    // `owner` is the side's owner figure at rest, at two pixels a point.
    HealthBar(GameSide side, const QImage& owner);

    void update(int hitPoints, double share);

    SpriteNode* fill() const { return m_fill; }
    LabelNode* label() const { return m_label; }
    int shown() const { return m_shown; }

private:
    SpriteNode* m_fill;
    LabelNode* m_label;
    int m_shown = -1;
};

// The line shown while the game looks for an opponent: the words, two spaces and m:ss.
QString searchText(int seconds);

} // namespace nivola::game
