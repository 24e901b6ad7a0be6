#pragma once

#include "game/game_match.h"
#include "game/game_rules.h"
#include "game/layer.h"

#include <QPointF>
#include <QRegion>
#include <QString>
#include <vector>

class QWidget;

namespace nivola::game {

class GameScene;

// One order of the player's side, as a guest hands it to the host.
struct GameOrder {
    enum class Kind { spawn, evolve, special, turret, sell, slot };
    Kind kind = Kind::spawn;
    UnitKind unit = UnitKind::melee;
    TurretKind turret = TurretKind::light;
    int seat = 0;
};

// What the game scene and its strip ask of an online match's link. The link holds the scene
// weakly: the scene hands itself in when it is made and takes itself back when it goes.
class MatchLink {
public:
    enum class Role { host, guest };
    // A stranger or a stand-in comes through matchmaking; a stand-in is the computer.
    enum class Kind { friendMatch, stranger, standIn };
    struct Opponent {
        QString name; // empty while a stranger is still looked for
        int avatar = 0;
    };

    virtual ~MatchLink() = default;

    virtual void setScene(GameScene* scene) = 0;
    virtual Role role() const = 0;
    virtual Kind kind() const = 0;
    bool random() const { return kind() != Kind::friendMatch; }
    virtual Opponent opponent() const = 0;
    // The clock's time when the link opened.
    virtual double opened() const = 0;
    virtual bool over() const = 0;
    virtual bool blocked() const = 0;
    // The opponent left the match.
    virtual bool deserted() const = 0;
    virtual QString ownName() const = 0;
    virtual int ownAvatar() const = 0;

    // One frame: the host steps the match, the guest applies what the host sent.
    virtual void step(GameMatch& match, double dt) = 0;
    virtual void broadcast(GameMatch& match, const std::vector<GameEvent>& events, double dt) = 0;
    // A guest's order: checked locally and sent; true when taken.
    virtual bool press(GameMatch& match, const GameOrder& order) = 0;
    virtual void matchOver(GameMatch& match, bool santaWon) = 0;
    virtual void quit() = 0;
};

// The chat of an online match at the strip's right end.
class StripChat {
public:
    virtual ~StripChat() = default;
    // Whether a point of the strip (points from its bottom left, y up) lies on the chat.
    virtual bool covers(QPointF point) const = 0;
    // Everywhere `covers` holds, in the strip window's points (y down), for its input region.
    virtual QRegion coveredArea() const = 0;
    virtual bool open() const = 0;
    // Opens or closes the chat's panel; a closing chat hands the keyboard back.
    virtual void setOpen(bool open) = 0;
    virtual QWidget* widget() = 0;
};

} // namespace nivola::game
