#pragma once

#include "fight/layer.h"
#include "snowman/fight_pose.h"

#include <array>
#include <optional>
#include <vector>

namespace nivola::core {
class RandomSource;
} // namespace nivola::core

namespace nivola::fight {

// How a fighter walks, throws, aims and meets a throw, and how a story ends.
enum class Gait { waddle, trot, run, tiptoe, backward };
enum class ThrowStyle { overhand, sidearm, lob, hopping, spin };
enum class Aim { head, over, under, shortThrow, wall, low, wide, shy };
enum class Reaction { duck, hop, take, cheer, crouch, lean, spin, watch, flinch };
enum class Ending { flee, dance, stealHat, mourn };

// One move of a fighter's script. Each kind reads only its own fields.
struct Move {
    using Face = Pose::Face;
    using Emote = Pose::Emote;

    enum class Kind {
        offstage, // not yet on stage for `seconds`
        walk, // to `to` with `gait`, showing `face` and `emote`
        wait, // `seconds`, showing `face` and `emote`, trembling when `tremble`
        jump, // showing `face` and `emote`
        turn, // the back to the other when `away`, else face it again
        windUp, // showing `face`
        release, // the ball at the other, with `aim`
        brace, // meets the other's throw with `reaction`
        stumble, // back to `to` after a shove
        lie, // from here to peek, but for build, each lasts `seconds`
        stagger,
        cheer,
        dance,
        taunt,
        mourn,
        pant,
        wave, // the white flag, with the bubble
        handshake,
        build, // a snow wall at `to` over `seconds`
        hide,
        peek,
        rise,
        scoop,
        dropBall,
        shove,
        getUp,
        crumble,
        flagOut,
        flagAway,
        grabHat,
        dive,
    };

    Kind kind = Kind::wait;
    double seconds = 0;
    double to = 0;
    Gait gait = Gait::waddle;
    std::optional<Face> face;
    std::optional<Emote> emote;
    bool tremble = false;
    bool away = false;
    Aim aim = Aim::head;
    Reaction reaction = Reaction::take;

    // A move of a kind without payload, or of one that lasts `seconds`.
    static Move plain(Kind kind, double seconds = 0);
    static Move walk(double to, Gait gait, std::optional<Face> face = {}, std::optional<Emote> emote = {});
    static Move wait(
        double seconds, std::optional<Face> face = {}, std::optional<Emote> emote = {}, bool tremble = false);
    static Move jump(std::optional<Face> face = {}, std::optional<Emote> emote = {});
    static Move turn(bool away);
    static Move windUp(Face face);
    static Move release(Aim aim);
    static Move brace(Reaction reaction);
    static Move stumble(double to);
    static Move build(double at, double time);

    bool operator==(const Move&) const = default;
};

using Moves = std::vector<Move>;
// Both fighters' moves in one act, played side by side: index 0 is fighter 0's.
using Act = std::array<Moves, 2>;

// The script of one bout, written in full when it starts.
struct Story {
    static constexpr double endMargin = 24; // the fighters keep this far inside the stage's ends
    double minX = 0; // the stage span, global x
    double maxX = 0;
    double scale = 0; // the size of the show
    std::array<double, 2> spawn{}; // where each fighter rises out of the snow
    std::array<double, 2> at{}; // where each stands; updated as the script moves them for good
    std::vector<Act> acts;
    std::optional<Ending> ending; // none for the stories without one

    // Appends an act in which fighter `who` plays `ofWho` and the other `ofOther`.
    void addAct(int who, Moves ofWho, Moves ofOther);
};

// The writers of the script. `k` is the first actor, 0 or 1. The first two choose an ending
// other than `lastEnding`.
void addEntrance(Story& story, RandomSource& random);
void buildQuick(Story& story, int k, std::optional<Ending> lastEnding, RandomSource& random);
void buildLong(Story& story, int k, std::optional<Ending> lastEnding, RandomSource& random);
void buildBoth(Story& story, int k, RandomSource& random);
void buildBackstab(Story& story, int k, RandomSource& random);

// A uniform draw of 0 ... count − 1; a coin is `pick(random, 2)`.
int pick(RandomSource& random, int count);

} // namespace nivola::fight
