/*
 * Works out one fighter's pose for the current frame from the state of the bout. basePose lays
 * down an idle stance and, once the current move has begun, lets movePose overwrite the parts that
 * move cares about; walks, wind-ups, releases and braces are passed on to their own helpers. Most
 * motion is a function of man.clock, the seconds spent in the move, while braces follow the ball
 * in the air. The durations here have to agree with those in moveDone, which ends each move, or a
 * pose would be cut off or left hanging.
 */
#include "fight/fight_poses.h"

#include "fight/fight_stepping.h"
#include "fight/layer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nivola::fight {

namespace {

using Kind = Move::Kind;
using Face = Pose::Face;
using Emote = Pose::Emote;

constexpr double pi = std::numbers::pi;
// The arms' resting hang: the front arm turned this far one way, the back arm the other.
constexpr double hang = 2.15;
// Each fighter's idle clock runs this far behind the one before.
constexpr double idleOffset = 0.37;
// A blink takes 0.11 s of each 2.7 s. The idle clocks are 0.37 s apart, longer than a blink, so
// the two fighters' idle blinks never coincide.
constexpr double blinkPeriod = 2.7;
constexpr double blinkTime = 0.11;

// The smoothstep of a value clamped to 0 ... 1.
double smooth(double v)
{
    // Callers pass times well past the end of a motion and rely on the result staying at 1;
    // unclamped, the cubic would give −4 at v = 2.
    const double c = clamp01(v);
    return (3 - 2 * c) * c * c;
}

void arms(Pose& pose, double front, double back)
{
    pose.front = front;
    pose.back = back;
}

// The face and sign a move names, when it names them.
void showsOwn(const Move& move, Pose& pose)
{
    // Without a face of its own the move keeps the blinking idle face. The sign is copied even
    // when empty, so no sign is shown unless the move names one.
    if (move.face)
        pose.face = *move.face;
    pose.emote = move.emote;
}

// Steps are driven by man.walked, the distance covered, so they keep in time with the ground at
// any speed. Only the arms of a run swing on the clock.
void walkPose(const Move& move, Pose& pose, const Fighter& man, double k, double t)
{
    showsOwn(move, pose);
    // This close to the goal the walk counts as arrived, and the fighter keeps the idle stance and
    // facing instead of turning towards a tiny remainder.
    if (std::abs(move.to - man.x) <= 0.5)
        return;
    pose.way = move.to > man.x ? 1 : -1;
    // Walking backward looks away from the direction of travel.
    if (move.gait == Gait::backward)
        pose.way = -pose.way;
    switch (move.gait) {
    case Gait::run: {
        const double m = std::sin(man.walked / (7 * k));
        pose.lift = 6 * k * std::abs(m);
        pose.lean = 0.2 + 0.14 * m;
        arms(pose, 0.45 * std::sin(26 * t) - 0.45, 0.45 - 0.45 * std::sin(26 * t));
        break;
    }
    case Gait::tiptoe:
        pose.lift = 5 * k * std::abs(std::sin(man.walked / (11 * k)));
        pose.lean = -0.05;
        arms(pose, -0.9, 0.9);
        break;
    case Gait::waddle:
    case Gait::trot:
    case Gait::backward: {
        const double period = move.gait == Gait::waddle ? 8 : 10;
        // One hop is half a sine wave: about 25 points of ground for a waddle at size 1 and 31 for
        // the other two. The signed sine also rocks the lean to the opposite side with each step.
        const double h = std::sin(man.walked / (period * k));
        pose.lift = 3.5 * k * std::abs(h);
        pose.lean = 0.14 * h - (move.gait == Gait::backward ? 0.12 : 0);
        arms(pose, -hang + 0.35 * h, hang + 0.35 * h);
        break;
    }
    }
}

// The values reached at h = 1 are the ones followThrough starts from for the same style, so the
// arm doesn't jump at the release. Overhand, for example, ends at −2.15 + 2.95 = 0.8. Change one
// and the other must follow.
void windUpPose(const Move& move, Pose& pose, const Fighter& man)
{
    const double h = smooth(man.clock / man.windTime);
    switch (man.style) {
    case ThrowStyle::overhand:
        pose.lean = -0.22 * h;
        pose.front = -hang + 2.95 * h;
        break;
    case ThrowStyle::sidearm:
        pose.lean = -0.14 * h;
        pose.front = -hang + 3.85 * h;
        break;
    case ThrowStyle::lob:
        pose.lean = 0.12 * h;
        pose.front = -hang + 4.85 * h;
        pose.squash = 1 - 0.06 * h;
        break;
    case ThrowStyle::hopping:
        pose.lean = -0.2 * h;
        pose.front = -hang + 3.05 * h;
        pose.squash = 1 - 0.14 * h;
        break;
    case ThrowStyle::spin:
        pose.lean = -0.22 * h;
        pose.front = -hang + 2.95 * h;
        // Turns the fighter round while the sine is negative, for h of about 0.17 to 0.33, 0.50 to
        // 0.66 and 0.83 to 0.85. After that it stays facing the target for the release.
        if (h < 0.85 && std::sin(19 * h) < 0)
            pose.way = -pose.way;
        break;
    }
    pose.face = move.face.value_or(Face::normal);
}

// Where the throwing arm goes after the ball has left it.
struct FollowThrough {
    // The pair ending in 0 is the pose as the ball leaves, the pair ending in 1 the far end of the
    // swing.
    double lean0, front0, lean1, front1;
};

FollowThrough followThrough(ThrowStyle style)
{
    switch (style) {
    case ThrowStyle::overhand:
        return {-0.22, 0.8, 0.28, -1.2};
    case ThrowStyle::sidearm:
        return {-0.14, 1.7, 0.32, -1.75};
    case ThrowStyle::lob:
        return {0.12, 2.7, 0.05, -0.7};
    case ThrowStyle::hopping:
        return {-0.2, 0.9, 0.28, -1.2};
    case ThrowStyle::spin:
        return {-0.22, 0.8, 0.28, -1.3};
    }
    return {};
}

// The arm swings through in 0.12 s and returns to its hang in 0.14 s. Together that is 0.26 s, the
// length of a release in moveDone, so it is home when the next move begins.
void releasePose(Pose& pose, const Fighter& man, double k)
{
    constexpr double swing = 0.12;
    constexpr double settle = 0.14;
    const double g = man.clock;
    const FollowThrough f = followThrough(man.style);
    if (g < swing) {
        const double u = g / swing;
        pose.lean = f.lean0 + (f.lean1 - f.lean0) * u;
        pose.front = f.front0 + (f.front1 - f.front0) * u;
    } else {
        const double v = clamp01((g - swing) / settle);
        pose.lean = f.lean1 * (1 - v);
        pose.front = f.front1 + (-hang - f.front1) * v;
    }
    // A single hop spans both phases and peaks at 13k after 0.13 s.
    if (man.style == ThrowStyle::hopping)
        pose.lift = 13 * k * std::sin(pi * clamp01(g / (swing + settle)));
    pose.face = Face::happy;
}

// Pops up to 1.25 in the first 0.1 s, shrinks to 1 by 0.2 s and stays there; the pieces meet at
// both joins.
double waveBubble(double g)
{
    if (g <= 0.1)
        return 12.5 * g;
    if (g < 0.2)
        return 1.25 - 2.5 * (g - 0.1);
    return 1;
}

// The first flight in the air thrown at fighter i.
const Flight* flightAt(const Bout& bout, std::size_t i)
{
    // Balls are appended as they are thrown and erasing keeps their order, so the earliest throw
    // is found. The returned pointer holds only until bout.flights changes.
    const auto found = std::find_if(
        bout.flights.begin(), bout.flights.end(), [i](const Flight& flight) { return flight.target == int(i); });
    return found == bout.flights.end() ? nullptr : &*found;
}

} // namespace

Pose basePose(Bout& bout, std::size_t i)
{
    const Fighter& man = bout.men[i];
    const double t = bout.age + idleOffset * double(i);
    // What is set from here on is the default for every move: whatever a move leaves alone stays
    // idle.
    Pose pose;
    pose.x = man.x;
    pose.way = facing(bout, i);
    pose.squash = 1 + 0.015 * std::sin(3 * t);
    arms(pose, -hang, hang);
    pose.face = std::fmod(t, blinkPeriod) < blinkTime ? Face::blink : Face::normal;
    pose.holding = man.holding;
    pose.flag = man.flag;
    // The hat leaves the head as crumbling begins, half a second before the body itself is gone.
    pose.hat = !man.hatFrom;
    pose.visible = !man.gone;
    // Moves draw values such as windTime when they begin, so one that hasn't begun has nothing to
    // be posed from yet.
    if (const Move* move = man.move(); move && man.began)
        movePose(*move, pose, i, t, bout);
    return pose;
}

void movePose(const Move& move, Pose& pose, std::size_t i, double t, const Bout& bout)
{
    const Fighter& man = bout.men[i];
    // Lifts are distances and scale with the fighter's size k; leans and arm turns are angles and
    // do not.
    const double g = man.clock;
    const double k = bout.k(i);
    switch (move.kind) {
    case Kind::offstage:
        pose.visible = false;
        break;
    case Kind::walk:
        walkPose(move, pose, man, k, t);
        break;
    case Kind::wait:
        showsOwn(move, pose);
        if (move.tremble)
            pose.lean = 0.03 * std::sin(55 * g);
        break;
    case Kind::jump:
        // Half a sine wave over 0.3 s, the full length of a jump, so the fighter is back on the
        // ground as it ends.
        pose.lift = 11 * k * std::sin(pi * clamp01(g / 0.3));
        showsOwn(move, pose);
        break;
    // Needs no pose: beginMove changes man.turned, and facing has already carried that into
    // pose.way.
    case Kind::turn:
        break;
    case Kind::windUp:
        windUpPose(move, pose, man);
        break;
    case Kind::release:
        releasePose(pose, man, k);
        break;
    case Kind::brace:
        bracePose(move.reaction, pose, i, k, t, bout);
        break;
    case Kind::stumble:
        pose.lean = -1.5 * smooth(g / 0.3);
        // The first term grows with the tilt to almost 11k, the height kept by the lie that
        // follows in a shove. The second is a 14k leap over the 0.42 s of the move; without the
        // check its sine would turn negative and pull the fighter down.
        pose.lift = 11 * k * std::abs(std::sin(pose.lean)) + (g <= 0.42 ? 14 * k * std::sin(pi * g / 0.42) : 0);
        pose.face = Face::shock;
        arms(pose, 0.5 * std::sin(40 * g) - 0.8, 0.8 - 0.5 * std::sin(40 * g));
        break;
    case Kind::lie:
        pose.lean = -1.5;
        pose.lift = 11 * k;
        pose.face = Face::dizzy;
        arms(pose, 0.2 * std::sin(18 * g) - 1.2, 1.2 - 0.2 * std::sin(18 * g));
        break;
    case Kind::stagger:
        pose.face = Face::dizzy;
        pose.lift = 2 * k * std::abs(std::sin(9 * g));
        pose.lean = 0.24 * std::sin(9 * g);
        break;
    case Kind::cheer:
        pose.face = Face::happy;
        pose.lift = 10 * k * std::abs(std::sin(14 * g));
        arms(pose, 0.25 * std::sin(24 * g) - 0.6, 0.6 - 0.25 * std::sin(24 * g));
        break;
    case Kind::dance: {
        const double h = std::sin(11 * g);
        // The sine changes sign where the lift is zero, so each turn happens on the ground.
        pose.way = h > 0 ? 1 : -1;
        pose.lift = 9 * k * std::abs(h);
        arms(pose, 0.3 * std::sin(22 * g) - 0.5, 0.5 - 0.3 * std::sin(22 * g));
        pose.face = Face::happy;
        break;
    }
    case Kind::taunt:
        pose.lift = 2 * k * std::abs(std::sin(10 * g));
        pose.lean = 0.2 * std::sin(20 * g);
        pose.squash = 1 + 0.05 * std::sin(20 * g);
        pose.face = Face::happy;
        arms(pose, -0.6, 0.6);
        break;
    case Kind::mourn:
        pose.lean = 0.24;
        pose.face = Face::sad;
        arms(pose, -2.6, 2.6);
        break;
    case Kind::pant:
        pose.lean = 0.24 + 0.06 * std::sin(14 * g);
        pose.squash = 1 + 0.03 * std::sin(14 * g);
        pose.face = Face::sad;
        arms(pose, -2.7, 2.7);
        break;
    case Kind::wave:
        pose.front = 0.35 * std::sin(9 * g) - 0.5;
        pose.lift = 2 * k * std::abs(std::sin(4.5 * g));
        pose.face = Face::sad;
        pose.bubble = waveBubble(g);
        break;
    case Kind::handshake:
        pose.front = 0.2 * std::sin(14 * g) - 1.35;
        pose.lift = 1.5 * k * std::abs(std::sin(14 * g));
        pose.face = Face::happy;
        pose.emote = Emote::heart;
        break;
    case Kind::build:
        pose.lean = 0.45 * std::abs(std::sin(9 * g));
        pose.front = -2.75;
        pose.face = Face::shock;
        break;
    case Kind::hide:
        // The same half height as a crouching brace and the start of a peek, so these follow one
        // another behind the wall without a jump.
        pose.squash = 0.5;
        pose.wide = 1.04;
        arms(pose, -0.9, 0.9);
        pose.face = Face::shock;
        break;
    case Kind::peek: {
        // Rises in 0.2 s, holds, and sinks between 0.75 and 0.95 s, the time the wall scene gives
        // a peek. The squash goes from 0.5 to 0.92 and back.
        const double l = smooth(g / 0.2) * (1 - smooth((g - 0.75) / 0.2));
        pose.squash = 0.5 + 0.42 * l;
        pose.wide = 1.04;
        pose.lean = 0.08 * std::sin(16 * g) * l;
        pose.face = Face::happy;
        break;
    }
    case Kind::rise: {
        const double u = clamp01(g / 0.45);
        // Starts 70k below the ground and is level with it at 0.45 s, with a small hop added on
        // the way.
        pose.lift = 6 * k * std::sin(pi * u) - 70 * k * (1 - smooth(u));
        break;
    }
    case Kind::scoop: {
        // One third bending, one third down, one third straightening. The ball appears in the hand
        // at 0.52 of scoopTime, while the fighter is down.
        const double third = man.scoopTime / 3;
        const double v = smooth(g / third) * (1 - smooth((g - 2 * third) / third));
        pose.lean = 0.55 * v;
        pose.squash = 1 - 0.08 * v;
        pose.front = -hang - 0.75 * v;
        break;
    }
    case Kind::dropBall: {
        const double r = 0.65 * clamp01(g / 0.12);
        arms(pose, -hang + r, hang - r);
        pose.face = Face::normal;
        break;
    }
    case Kind::shove:
        // Draws back for 0.12 s until both arms are at 0.4, then strikes with both at −1.5 while
        // the lean goes from −0.2 to 0.42.
        if (g < 0.12) {
            const double u = g / 0.12;
            pose.lean = -0.2 * u;
            arms(pose, -hang + 2.55 * u, hang - 1.75 * u);
        } else {
            const double v = clamp01((g - 0.12) / 0.08);
            pose.lean = -0.2 + 0.62 * v;
            arms(pose, -1.5, -1.5);
        }
        pose.face = Face::angry;
        break;
    case Kind::getUp: {
        const double h = clamp01(g / 0.38);
        // Undoes the fall: begins at the lying lean of −1.5 and is upright at 0.38 s, when the
        // move ends.
        pose.lean = -1.5 + 1.5 * smooth(h);
        pose.lift = 4 * k * std::sin(pi * h) + 11 * k * std::abs(std::sin(pose.lean));
        pose.face = Face::dizzy;
        break;
    }
    case Kind::crumble:
        pose.face = Face::dizzy;
        // The shaking fades to nothing at g = 0.5, just when the body gives way to its pile. The
        // other terms begin bent and squashed by the blow and wear off within 0.2 s.
        pose.lean = 0.2 * std::sin(38 * g) * (1 - 2 * g) - 0.28 * (1 - smooth(g / 0.2));
        pose.squash = 1 - 0.22 * (1 - smooth(g / 0.16));
        arms(pose, 0.5 * std::sin(40 * g) - 0.9, 0.9 - 0.5 * std::sin(40 * g));
        break;
    case Kind::flagOut:
        // Reaches −2.15 + 1.65 = −0.5 at 0.25 s, the end of the move. Waving swings about that
        // angle and flagAway starts from it.
        pose.front = -hang + 1.65 * std::min(1.0, 4 * g);
        pose.face = Face::sad;
        break;
    case Kind::flagAway:
        pose.front = -0.5 + 1.3 * std::min(1.0, 4 * g);
        pose.face = Face::sly;
        break;
    case Kind::grabHat:
        // Deepest at 0.25 s, the moment after which moveDone hands over the hat.
        pose.lean = 0.55 * std::sin(pi * clamp01(2 * g));
        pose.front = -2.8;
        pose.face = Face::sly;
        break;
    case Kind::dive: {
        // h runs from 0 to 2 over the move: up to 1 a hop of 14k, from 1 on a fall to 70k below
        // the ground.
        const double h = 2 * g / 0.38;
        pose.lift = 14 * k * std::sin(pi * clamp01(h)) - 70 * k * clamp01(h - 1);
        pose.face = Face::shock;
        arms(pose, -0.5, 0.5);
        break;
    }
    }
}

// Crouching and cheering are handled first because they hold with or without a ball. The other
// reactions bob on the idle clock while the thrower gets ready, then follow the ball's progress
// once it is in the air.
void bracePose(Reaction reaction, Pose& pose, std::size_t i, double k, double t, const Bout& bout)
{
    const Fighter& man = bout.men[i];
    const double g = man.clock;
    const Flight* ball = flightAt(bout, i);
    if (reaction == Reaction::crouch) {
        pose.squash = 0.5;
        pose.wide = 1.04;
        arms(pose, -0.9, 0.9);
        pose.face = Face::shock;
        return;
    }
    if (reaction == Reaction::cheer) {
        pose.face = ball && ball->age / ball->time > 0.55 ? Face::shock : Face::happy;
        pose.lift = 10 * k * std::abs(std::sin(14 * g));
        arms(pose, 0.25 * std::sin(24 * g) - 0.6, 0.6 - 0.25 * std::sin(24 * g));
        return;
    }

    pose.lift = 1.6 * k * std::abs(std::sin(9 * t));
    pose.lean = 0.07 * std::sin(9 * t);
    if (!ball)
        return;
    const double p = ball->age / ball->time;
    if (reaction == Reaction::take) {
        if (p > 0.6)
            pose.face = Face::shock;
        return;
    }

    const double r = clamp01(p);
    pose.lift = 0;
    pose.lean = 0;
    pose.face = Face::shock;
    // The reaction peaks as the ball passes the fighter: τ runs from the moment it does.
    const double pass = (ball->through.x() - ball->from.x()) / (ball->to.x() - ball->from.x());
    const double tau = r - pass;
    // Builds up from τ = −0.4 to −0.2, holds until 0.05 and is gone by 0.2. At τ = −0.3 it is 0.5.
    const double a = (1 - smooth((tau - 0.05) / 0.15)) * smooth((tau + 0.4) / 0.2);
    const double b = std::min(1.0, a);
    // Drawn once per brace, 0.85 to 1.15, so that no two dodges are equally deep.
    const double flair = man.flair;
    switch (reaction) {
    case Reaction::duck:
        pose.squash = 1 - 0.42 * a * flair;
        arms(pose, -hang + 1.55 * b, hang - 1.55 * b);
        break;
    case Reaction::hop: {
        // The hop covers τ from −0.34 to 0.34, so it is highest exactly as the ball goes by.
        const double q = (tau + 0.34) / 0.68;
        pose.lift = q > 0 ? 38 * k * std::sin(pi * clamp01(q)) * flair : 0;
        arms(pose, -1.4, 1.4);
        break;
    }
    case Reaction::lean:
        pose.lean = -0.78 * a * flair;
        arms(pose, -hang + 1.05 * b, hang - 1.05 * b);
        break;
    case Reaction::spin:
        // The limit on a stops the spinning once the ball is well past, leaving the fighter facing
        // the usual way.
        if (a > 0.05 && std::sin(46 * r) < 0)
            pose.way = -pose.way;
        pose.squash = 1 - 0.22 * a * flair;
        pose.lift = 5 * k * a;
        break;
    case Reaction::watch:
        pose.lean = -0.2 * flair * smooth(2 * r);
        pose.face = r > 0.75 ? Face::happy : Face::normal;
        pose.emote = r > 0.45 ? std::optional(Emote::question) : std::nullopt;
        break;
    case Reaction::flinch: {
        // Runs on the flight's progress, not on τ: the shy throw paired with it comes down in
        // front of the fighter and never passes.
        const double s = smooth((r - 0.55) / 0.2);
        pose.lean = -0.14 * s;
        pose.squash = 1 - 0.14 * s * flair;
        arms(pose, -hang + 1.65 * s, hang - 1.65 * s);
        break;
    }
    // These returned above; they are listed so that the switch names every reaction.
    case Reaction::take:
    case Reaction::cheer:
    case Reaction::crouch:
        break;
    }
}

} // namespace nivola::fight
