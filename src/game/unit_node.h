#pragma once

#include "game/game_match.h"
#include "game/game_rules.h"
#include "game/layer.h"
#include "game/scene/node.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace nivola::core {
class RandomSource;
} // namespace nivola::core

namespace nivola::game {

class GameArt;
class GameRigs;
class RigFigure;

// One unit on the lane: its single picture or its jointed figure, walking with hop, squash, lean
// and surge, the windup, blow, hurt and fall the event display starts, and a small health bar
// over its head. It only reads its unit. A krampus unit is mirrored to face left; its bar is not.
class UnitNode : public Node {
public:
    enum class Timing { linear, easeIn, easeOut, easeInEaseOut };
    struct Swing {
        double to = 0;
        double time = 0; // s
        Timing mode = Timing::linear;
    };

    // `random` staggers the walk and the breath of neighbours; it is not the match's generator.
    UnitNode(std::shared_ptr<GameUnit> unit, GameArt& art, GameRigs& rigs, RandomSource& random);
    ~UnitNode() override;

    static double height(UnitKind kind);

    // One frame: `x` is the unit's place in the world (its lane x + 150).
    void update(double dt, double x);
    void playWindup();
    void playAttack();
    void playHurt(bool heavy);
    // `completion` runs once the fall is over, before the body sinks away.
    void playDeath(std::function<void()> completion);
    // The bar's extra height, kept by the lane so neighbouring bars do not overlap.
    void setBarLift(double lift);
    double barLift() const { return m_barLift; }

    bool waddles() const;
    bool stomps() const;
    bool strides() const;
    // Points walked per step cycle and step cycles per second.
    std::pair<double, double> stride() const;
    // Swing angles of the windup and of the blow.
    std::pair<double, double> armAngles() const;

    const GameUnit& unit() const { return *m_unit; }
    Node* knock() const { return m_knock; }
    Node* jolt() const { return m_jolt; }
    Node* tilt() const { return m_tilt; }
    Node* step() const { return m_step; }
    SpriteNode* body() const { return m_body; } // none while a figure shows
    RigFigure* figure() const { return m_figure; }
    Node* shown() const;
    Node* bar() const { return m_bar; }
    SpriteNode* health() const { return m_health; }
    SpriteNode* recent() const { return m_recent; }
    double walkWeight() const { return m_walkWeight; }
    double swing() const { return m_swing; }
    double shownHealth() const { return m_shownHealth; }
    double recentHealth() const { return m_recentHealth; }
    double hop() const { return m_hop; }
    double lean() const { return m_lean; }
    bool acting() const { return m_acting; }
    bool windingUp() const { return m_windingUp; }
    bool dead() const { return m_dead; }

private:
    bool twoLegged() const;
    // The walk its figure has, found once.
    void learnGait();
    // How high a step lifts it (points) and how far it leans while walking (radians).
    double stepLift() const;
    double walkingLean() const;
    // Lets the breath run dt seconds; the squash of the pose shown.
    double breathe(double dt);
    void advanceSwing(double dt);
    void startSwings(std::vector<Swing> swings);
    void endWindup();
    void endPose();
    void updateBar(double dt);
    void show(const QImage& picture);
    std::vector<SpriteNode*> layers() const;

    std::shared_ptr<GameUnit> m_unit;
    Node* m_knock = nullptr;
    Node* m_jolt = nullptr;
    Node* m_tilt = nullptr;
    Node* m_step = nullptr;
    SpriteNode* m_body = nullptr;
    RigFigure* m_figure = nullptr;
    double m_walkWeight = 0;
    double m_swing = 0;
    double m_swingFrom = 0;
    double m_swingElapsed = 0;
    std::vector<Swing> m_swings;
    QImage m_idle;
    QImage m_strike;
    std::vector<QImage> m_walks;
    std::optional<QImage> m_windupPose;
    std::optional<QImage> m_hurtPose;
    Node* m_bar = nullptr;
    SpriteNode* m_health = nullptr;
    SpriteNode* m_recent = nullptr;
    double m_shownHealth = 1;
    double m_recentHealth = 1;
    double m_recentHold = 0;
    double m_lastShare = 1; // the health share of the last frame
    double m_lastX;
    double m_travelled;
    double m_hop = 0;
    double m_lean = 0;
    double m_breath;
    double m_shownBreath; // the breath of the pose shown
    bool m_acting = false;
    bool m_windingUp = false;
    bool m_dead = false;
    double m_barLift = 0;
    bool m_waddles = false;
    bool m_stomps = false;
    bool m_strides = false;
    bool m_swingsHead = false;
};

// Nine soft dots burst from a point of the layer, sideways and upwards.
void puff(Node& layer, QColor color, double x, double y, double scale, RandomSource& random);
// A small label rises from the point and fades.
void floatText(const QString& text, Node& layer, QColor color, double x, double y);
// A short sideways shake that ends where it began; a node already shaking is left alone.
void shake(Node& node, double amount);

} // namespace nivola::game
