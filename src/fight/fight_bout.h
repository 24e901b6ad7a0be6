#pragma once

#include "fight/fight_story.h"
#include "fight/layer.h"

#include <QPointF>
#include <QRectF>
#include <array>
#include <optional>
#include <vector>

namespace nivola::fight {

// A snowball in the air, along the parabola through `from`, `through` and `to`, at an even pace
// in x. Global x; y up from the bout's floor.
struct Flight {
    QPointF from; // where it leaves the hand
    QPointF through;
    QPointF to; // where it lands
    double time = 0; // seconds in the air
    std::optional<int> target; // the fighter it is thrown at; none for a short throw or a dropped ball
    std::optional<Aim> aim; // none for a dropped ball
    double size = 1;
    double age = 0;

    // Where it is now.
    QPointF position() const;
};

// What a frame of the bout throws about, handed to the stage and the weather at its end.
struct Effect {
    enum class Kind {
        puff, // `count` snow puffs flying out at up to `speed`
        sweat, // one drop flying off towards `way`
        burst, // real snow thrown into the weather
    };
    Kind kind = Kind::puff;
    double x = 0; // global
    double y = 0; // above the floor
    int count = 0;
    double speed = 0;
    double way = 0;
};

// One snowman of a bout.
struct Fighter {
    Fighter(double startX, double way, RandomSource& random);

    double x = 0; // global x of its bottom centre
    double size = 1; // its own size factor
    double pace = 1; // its walking-speed factor
    Moves moves; // its moves in the current act
    std::size_t index = 0; // the move being played
    double clock = 0; // seconds since that move began
    bool began = false; // the move's start has run
    double walked = 0; // drives the walking bob
    bool turned = false; // its back is to the other
    bool flag = false; // it holds the white flag
    bool holding = false; // it holds a snowball
    bool gone = false; // crumbled or left the stage
    double from = 0; // where the current stumble began
    bool targeted = false; // a throw at it is in the air or about to be
    double lastWay = 1; // +1 or −1: the way it last faced the other
    std::optional<double> hatFrom; // the age its hat came off: it began to crumble
    std::optional<double> pileAt; // the age it became a mound of snow
    std::optional<int> wornBy; // the fighter who took its hat
    double sweatAt = 0; // the age from which the next drop of sweat may fall
    ThrowStyle style = ThrowStyle::overhand; // drawn anew at every wind-up
    double scoopTime = 0.42;
    double windTime = 0.34;
    double flair = 1; // how strongly it plays its current brace

    // The move being played; none once all are played.
    const Move* move() const { return index < moves.size() ? &moves[index] : nullptr; }
};

// One running fight.
struct Bout {
    // The fight on `screen` at the start of `story`: each fighter rises at its spawn facing the
    // other, with its moves of the first act.
    Bout(const QRectF& fightScreen, bool askedFor, Story fightStory, RandomSource& random);

    QRectF screen; // global, y up
    double floor = 0; // y of that screen's bottom edge
    double scale = 0;
    bool sent = false; // asked for by the user
    Story story;
    std::array<Fighter, 2> men;
    std::size_t act = 0;
    double age = 0; // seconds since it began
    std::vector<Flight> flights;
    std::vector<Effect> effects; // queued during this frame
    double wallX = 0;
    double wallHeight = 0; // 0 (none) to 1 (whole)
    struct Tossed {
        double x = 0;
        double y = 0;
        double way = 0;
        double at = 0;
    };
    std::optional<Tossed> tossed; // the white flag in the air
    std::optional<double> endedAt; // the age at which the last act finished
    bool panicked = false; // fled from the snowplough

    // Fighter i's size times the show's.
    double k(std::size_t i) const { return men[i].size * scale; }
};

} // namespace nivola::fight
