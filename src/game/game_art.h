#pragma once

#include "game/game_rules.h"
#include "game/layer.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace nivola::game {

class GameResources;

// Where the game's pictures come from: PNG files in the resources' "sprites" folder, chosen by
// side, art stage, kind and pose. A missing stage falls back to an older one, tinted for the age
// asked; with no file at all a sketch is drawn, so the game looks whole without art. Every
// picture is made once per (file name, age) and kept. Pictures have 2 pixels a point.
class GameArt {
public:
    struct Sketch {
        enum class Kind { idle, attack, igloo, turret, owner, cheer, shot, special };
        Kind kind = Kind::igloo;
        UnitKind unit = UnitKind::melee;
        QSizeF canvas() const;
    };

    struct TurretLook {
        QImage picture;
        std::optional<QColor> color;
        double scale = 1;
    };

    // Four seats along an igloo's top (x from the left, top from the bottom, as fractions of the
    // picture) and a turret's height as a fraction of the picture's height.
    struct Roof {
        std::array<std::pair<double, double>, 4> seats;
        double turret = 0.3;
    };

    explicit GameArt(const GameResources& resources);

    QImage unit(GameSide side, int age, UnitKind kind, bool attacking);
    std::optional<QImage> named(const QString& name, int age, int stage);
    QImage igloo(int age, GameSide side);
    QImage turret(int age, GameSide side);
    QImage special(int age, GameSide side);
    QImage staged(int age, Sketch sketch, GameSide side, const QString& piece);
    QImage shot(int age, GameSide side, bool fromTurret);
    TurretLook turretLook(GameSide side, int age, TurretKind kind);
    std::pair<QImage, double> turretShot(GameSide side, int age, TurretKind kind);
    QImage owner(GameSide side, bool cheering);
    int unitStage(int age, GameSide side, UnitKind kind) const;
    int turretStage(int age, GameSide side) const;
    static QString idleName(int stage, GameSide side, UnitKind kind);
    std::optional<QString> fileURL(const QString& name) const;
    Roof roof(const QImage& igloo);

    static QImage tinted(const QImage& image, int age);
    static QColor ageTint(int age);
    static QImage drawn(Sketch sketch, GameSide side, int age);
    static QPainterPath star(double cx, double cy, double outer, double inner);

private:
    // The first stage, from the age down, whose deciding file exists; the age when none does.
    int stageOf(int age, const std::function<QString(int stage)>& decidingName) const;
    QImage load(const QString& name, int age, int stage, Sketch sketch, GameSide side);

    const GameResources& m_resources;
    std::map<std::pair<QString, int>, QImage> m_pictures;
    QHash<qint64, Roof> m_roofs;
};

QString sideWord(GameSide side);
QString unitWord(UnitKind kind);
QString turretWord(TurretKind kind);

} // namespace nivola::game
