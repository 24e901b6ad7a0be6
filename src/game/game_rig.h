#pragma once

#include "game/game_rules.h"
#include "game/layer.h"
#include "game/scene/node.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace nivola::game {

class GameArt;
class GameResources;

// A jointed unit figure read from a rig file: full-canvas layers, each turning about its pivot.
struct GameRig {
    struct Part {
        QString name;
        QImage picture; // tinted for the age when the art is an older stage's
        QPointF pivot; // pixels from the canvas's top left
        int z = 0;
        std::optional<QRect> opaque; // when known, the pixels outside which the layer is clear
    };

    QSize canvas;
    std::vector<Part> parts; // back to front
    double feet = 0; // pixels from the canvas's top: the lowest opaque row of any leg
    bool aims = false;
    std::optional<QString> walk;
    double legs = 0; // the largest share of the canvas height one leg covers
};

// The rows of a picture holding a pixel with alpha above 96: first, and last + 1, from the top;
// (0, height) when none does.
std::pair<int, int> opaqueRows(const QImage& image);
// The smallest rectangle holding every pixel that is not fully clear; empty when none is.
QRect opaqueBounds(const QImage& image);

// Reads each rig once per name and age and remembers misses. Rig files come from the resources'
// "sprites" folder only, bounded in size, parts and picture size; part names that could reach
// outside their file name's form are not taken.
class GameRigs {
public:
    static constexpr qint64 fileLimit = qint64(64) * 1024; // bytes
    static constexpr std::size_t partLimit = 64;
    static constexpr int sideLimit = 2048; // pixels of a layer picture

    GameRigs(const GameResources& resources, const GameArt& art);

    std::optional<GameRig> load(GameSide side, int age, UnitKind kind);
    std::optional<GameRig> read(const QString& rigName, int tintAge, bool exact) const;

private:
    const GameResources& m_resources;
    const GameArt& m_art;
    std::map<QString, std::optional<GameRig>> m_cache;
};

// A unit drawn from its rig: one sprite per layer, turned by the posing every frame.
class RigFigure : public Node {
public:
    RigFigure(const GameRig& rig, double height);

    bool hasLegs() const { return m_hasLegs; }
    void turn(const QString& joint, double angle);
    void pose(double walk, double phase, double arm, double head, double breath, bool stomps, bool waddles);
    // Lets every joint swing back to rest, a damped spring, over at most 1/30 s.
    void settle(double dt);

    QSizeF size() const { return m_size; }
    bool aims() const { return m_aims; }
    const std::optional<QString>& walkStyle() const { return m_walkStyle; }
    double legs() const { return m_legs; }
    SpriteNode* node(const QString& joint) const;
    double angle(const QString& joint) const;
    double spin(const QString& joint) const;

private:
    // The joints the posing turns, found once by name so a frame looks nothing up.
    enum class Joint {
        body,
        legFront,
        legBack,
        legFrontNear,
        legBackFar,
        legFrontFar,
        legBackNear,
        armFront,
        armBack,
        head,
    };
    static constexpr std::size_t jointCount = 10;
    // One part as the figure poses it: its sprite, and how far and how fast it is turned.
    struct PosedPart {
        QString name;
        SpriteNode* node;
        double angle = 0;
        double spin = 0; // radians a second
    };

    PosedPart* part(const QString& joint);
    const PosedPart* part(const QString& joint) const;
    void turn(PosedPart& part, double angle);
    void turn(Joint joint, double angle);

    std::vector<PosedPart> m_parts;
    std::array<PosedPart*, jointCount> m_joints{};
    QSizeF m_size;
    bool m_aims;
    std::optional<QString> m_walkStyle;
    double m_legs;
    bool m_hasLegs = false;
};

} // namespace nivola::game
