/*
 * Moves the bout on by one frame. advance ages and lands the balls, then has playMoves run each
 * fighter's current move: beginMove makes the changes that happen once, and moveDone does the work
 * of each frame and tells when the move is over. The fighters wait for each other at two points:
 * an act ends only when both have used up their moves, and a brace ends only when a ball thrown at
 * that fighter has landed. Everything is changed in place in the Bout, where the poses read it,
 * and visible extras are queued in bout.effects.
 */
#include "fight/fight_stepping.h"

#include "core/random_source.h"
#include "fight/layer.h"

#include <algorithm>
#include <cmath>

namespace nivola::fight {

namespace {

using Kind = Move::Kind;

// Doesn't clamp, so the caller must hold s to 0 to 1 first.
double smoothstep(double s)
{
    return (3 - 2 * s) * s * s;
}

void queuePuff(Bout& bout, double x, double y, int count, double speed)
{
    bout.effects.push_back({Effect::Kind::puff, x, y, count, speed, 0});
}

// A running or panting fighter sheds a drop behind it, at most ten a second.
void sweat(Bout& bout, std::size_t i)
{
    Fighter& man = bout.men[i];
    if (bout.age < man.sweatAt)
        return;
    // The earliest age at which the next drop may fall.
    man.sweatAt = bout.age + 0.1;
    const double w = facing(bout, i);
    bout.effects.push_back({Effect::Kind::sweat, man.x - 7 * w * bout.k(i), 46 * bout.k(i), 0, 0, -w});
}

void land(Bout& bout, const Flight& flight)
{
    // A ball dropped from the hand has no aim and leaves just a small puff on the ground;
    // throwBall gives its balls one.
    if (!flight.aim) {
        queuePuff(bout, flight.to.x(), 1, 4, 40);
        return;
    }
    switch (*flight.aim) {
    case Aim::wall: {
        // Two hits bring a finished wall down: 1 becomes 0.5, which is not above 0.6, so the next
        // makes it 0. The second hit raises the bigger puff.
        bout.wallHeight = bout.wallHeight > 0.6 ? 0.5 : 0;
        const bool down = bout.wallHeight == 0;
        queuePuff(bout, flight.to.x(), flight.to.y(), down ? 20 : 10, down ? 130 : 80);
        break;
    }
    case Aim::head:
        queuePuff(bout, flight.to.x(), flight.to.y(), 14, 110);
        break;
    default:
        queuePuff(bout, flight.to.x(), flight.to.y(), 8, 70);
        break;
    }
}

// Runs once, before the move's clock first advances. The random values drawn here stay fixed for
// the whole move, because moveDone and the poses both read them.
void beginMove(Bout& bout, std::size_t i, const Move& move, RandomSource& random)
{
    Fighter& man = bout.men[i];
    const double k = bout.k(i);
    switch (move.kind) {
    case Kind::turn:
        // Lasts beyond this move and this act, until another turn changes it.
        man.turned = move.away;
        break;
    case Kind::windUp:
        // Puts a ball in the hand even without a scoop before it, which the story relies on for a
        // dizzy fighter's throw.
        man.holding = true;
        // The numbers 0 to 4 stand for the five styles; the count has to grow with them.
        man.style = ThrowStyle(pick(random, 5));
        man.windTime = random.uniform(0.26, 0.42);
        break;
    case Kind::release:
        man.holding = false;
        throwBall(bout, i, move.aim, random);
        break;
    case Kind::brace:
        man.flair = random.uniform(0.85, 1.15);
        break;
    case Kind::stumble:
        // Kept because man.x is overwritten on each frame of the stumble, which is measured from
        // its start.
        man.from = man.x;
        queuePuff(bout, man.x, 8, 8, 70);
        break;
    case Kind::build:
        bout.wallX = move.to;
        bout.wallHeight = 0;
        break;
    case Kind::rise:
        queuePuff(bout, man.x, 3, 8, 60);
        break;
    case Kind::scoop:
        man.scoopTime = random.uniform(0.36, 0.5);
        break;
    case Kind::dropBall: {
        man.holding = false;
        const double w = facing(bout, i);
        const QPointF from(man.x + 15 * w * k, 24 * k);
        bout.flights.push_back(Flight{from, {from.x() + 3 * w, 16 * k}, {from.x() + 8 * w, 0}, 0.24, {}, {}, 1, 0});
        break;
    }
    case Kind::crumble:
        man.hatFrom = bout.age;
        break;
    case Kind::flagOut:
        man.flag = true;
        break;
    case Kind::flagAway: {
        man.flag = false;
        const double w = facing(bout, i);
        bout.tossed = Bout::Tossed{man.x + 14 * w * k, 40 * k, -w, bout.age};
        break;
    }
    case Kind::dive:
        queuePuff(bout, man.x, 3, 10, 80);
        break;
    default:
        break;
    }
}

// Runs a frame of the move; true once it is done.
bool moveDone(Bout& bout, std::size_t i, const Move& move, double dt)
{
    Fighter& man = bout.men[i];
    // Already includes this frame, so the first call sees dt. The fixed lengths below are shared
    // with the poses and with the timing of the story.
    const double g = man.clock;
    const double k = bout.k(i);
    switch (move.kind) {
    case Kind::offstage:
    case Kind::wait:
    case Kind::lie:
    case Kind::stagger:
    case Kind::cheer:
    case Kind::dance:
    case Kind::taunt:
    case Kind::mourn:
    case Kind::wave:
    case Kind::handshake:
    case Kind::hide:
    case Kind::peek:
        return g >= move.seconds;
    case Kind::walk: {
        // The step is cut to the distance left, so a walk can't overshoot: with 3 points to go, a
        // frame worth 4 moves 3.
        const double step = std::min(dt * gaitSpeed(move.gait) * man.pace, std::abs(move.to - man.x));
        man.x += move.to > man.x ? step : -step;
        man.walked += step;
        if (move.gait == Gait::run)
            sweat(bout, i);
        return std::abs(move.to - man.x) < 0.5;
    }
    case Kind::jump:
    case Kind::dropBall:
    case Kind::shove:
        return g >= 0.3;
    case Kind::turn:
        return true;
    case Kind::windUp:
        return g >= man.windTime;
    case Kind::release:
        return g >= 0.26;
    case Kind::brace: {
        const bool awaited = std::any_of(
            bout.flights.begin(), bout.flights.end(), [i](const Flight& flight) { return flight.target == int(i); });
        // The first test keeps a brace going while the thrower is still winding up, the second
        // while the ball is in the air. If the ball landed before the brace began, targeted is
        // still set and the brace ends at once. A brace with no throw at this fighter would hold
        // up the act for good.
        if (!man.targeted || awaited)
            return false;
        man.targeted = false;
        return true;
    }
    case Kind::stumble:
        // Placed from the start point instead of stepped, so it ends exactly on move.to at any
        // frame rate, then rests 0.04 s.
        man.x = man.from + (move.to - man.from) * smoothstep(clamp01(g / 0.38));
        return g >= 0.42;
    case Kind::pant:
        sweat(bout, i);
        return g >= move.seconds;
    case Kind::build:
        bout.wallHeight = clamp01(g / move.seconds);
        // True on the frame that crosses a multiple of 0.25 s, so a wall built in 0.9 s puffs
        // three times.
        if (std::fmod(g, 0.25) < dt)
            queuePuff(bout, bout.wallX, 4, 3, 50);
        return g >= move.seconds;
    case Kind::rise:
        return g >= 0.45;
    case Kind::scoop:
        if (g > 0.52 * man.scoopTime)
            man.holding = true;
        return g >= man.scoopTime;
    case Kind::getUp:
    case Kind::dive:
        return g >= 0.38;
    case Kind::crumble:
        // Guarded by pileAt so that the change from body to pile happens once; the same frame then
        // ends the move.
        if (!man.pileAt && g >= 0.5) {
            man.pileAt = bout.age;
            man.gone = true;
            man.flag = false;
            man.holding = false;
            queuePuff(bout, man.x, 22 * k, 26, 150);
            bout.effects.push_back({Effect::Kind::burst, man.x, 24 * k, 0, 0, 0});
        }
        return man.pileAt.has_value();
    case Kind::flagOut:
    case Kind::flagAway:
        return g >= 0.25;
    case Kind::grabHat:
        // Repeated on the remaining frames with the same result. It finds nobody until the other
        // has crumbled, so the story must let that happen first.
        if (g > 0.25) {
            const auto owner
                = std::find_if(bout.men.begin(), bout.men.end(), [](const Fighter& f) { return f.pileAt.has_value(); });
            if (owner != bout.men.end())
                owner->wornBy = int(i);
        }
        return g >= 0.5;
    }
    return true;
}

void playMoves(Bout& bout, std::size_t i, double dt, RandomSource& random)
{
    Fighter& man = bout.men[i];
    const Move* move = man.move();
    if (!move)
        return;
    // Beginning and the first dt share a frame. At most one move ends per call, and time left over
    // is not passed on to the next.
    if (!man.began) {
        man.began = true;
        man.clock = 0;
        beginMove(bout, i, *move, random);
    }
    man.clock += dt;
    if (!moveDone(bout, i, *move, dt))
        return;
    // Set only at the end, so the diver stays visible all the way down.
    if (move->kind == Kind::dive)
        man.gone = true;
    ++man.index;
    man.clock = 0;
    man.began = false;
}

} // namespace

ThrowShape throwShape(ThrowStyle style)
{
    // The speeds are 430 times 1, 1.25, 0.72, 1 and 1.1: the sidearm is the fastest and flattest,
    // the lob the slowest and highest.
    switch (style) {
    case ThrowStyle::overhand:
        return {42, 0.22, 430};
    case ThrowStyle::sidearm:
        return {30, 0.08, 537.5};
    case ThrowStyle::lob:
        return {24, 0.5, 309.6};
    case ThrowStyle::hopping:
        return {54, 0.22, 430};
    case ThrowStyle::spin:
        return {42, 0.16, 473};
    }
    return {};
}

double gaitSpeed(Gait gait)
{
    switch (gait) {
    case Gait::waddle:
        return 78;
    case Gait::trot:
        return 140;
    case Gait::run:
        return 240;
    case Gait::tiptoe:
        return 105;
    case Gait::backward:
        return 130;
    }
    return 0;
}

void advance(Bout& bout, double dt, RandomSource& random)
{
    bout.age += dt;
    // Flights come before moves, so a brace ends on the very frame its ball lands, and a ball
    // thrown in this frame starts ageing in the next.
    for (Flight& flight : bout.flights)
        flight.age += dt;
    for (const Flight& flight : bout.flights) {
        if (flight.age >= flight.time)
            land(bout, flight);
    }
    // Has to follow the landing pass and use the same test, or balls would vanish without their
    // puff or land twice.
    std::erase_if(bout.flights, [](const Flight& flight) { return flight.age >= flight.time; });

    for (std::size_t i = 0; i < bout.men.size(); ++i)
        playMoves(bout, i, dt, random);

    const bool played = std::all_of(
        bout.men.begin(), bout.men.end(), [](const Fighter& man) { return man.index >= man.moves.size(); });
    // After the end, time and balls still go on, but no further act is dealt.
    if (bout.endedAt || !played)
        return;
    ++bout.act;
    if (bout.act >= bout.story.acts.size()) {
        bout.endedAt = bout.age;
        return;
    }
    for (std::size_t i = 0; i < bout.men.size(); ++i) {
        Fighter& man = bout.men[i];
        man.moves = bout.story.acts[bout.act][i];
        man.index = 0;
        man.clock = 0;
        man.began = false;
    }
}

double facing(Bout& bout, std::size_t i)
{
    Fighter& man = bout.men[i];
    const Fighter& other = bout.men[1 - i];
    // Within a point of each other the sides are unclear, so the last way is kept and fighters who
    // meet don't flicker. A turned back changes only the result, not what is remembered.
    if (std::abs(other.x - man.x) > 1)
        man.lastWay = other.x > man.x ? 1 : -1;
    return man.turned ? -man.lastWay : man.lastWay;
}

void throwBall(Bout& bout, std::size_t i, Aim aim, RandomSource& random)
{
    const std::size_t t = 1 - i;
    const Fighter& man = bout.men[i];
    const double k = bout.k(i);
    const double kt = bout.k(t);
    const double tx = bout.men[t].x;
    // Points from thrower to target: adding dir times a distance lands behind the target,
    // subtracting lands in front. Heights at the target use its own size kt, so a ball meant to
    // clear it does so for big and small fighters.
    const double dir = tx < man.x ? -1 : 1;
    const double sx = man.x + 14 * dir * k;
    const ThrowShape shape = throwShape(man.style);
    const QPointF from(sx, k * shape.height);
    const double arc = shape.arc;

    QPointF to;
    QPointF through;
    switch (aim) {
    case Aim::head:
        to = {tx - 7 * dir * kt, 40 * kt};
        // The peak grows with distance: over 300 points an arc of 0.22 gives 66, plus 40k.
        through = {(sx + to.x()) / 2, std::abs(tx - sx) * arc + 40 * k};
        break;
    case Aim::over:
        to = {tx + dir * random.uniform(35, 75), 0};
        through = {tx, kt * random.uniform(44, 54)};
        break;
    case Aim::under:
        to = {tx + dir * random.uniform(24, 50), 0};
        through = {tx, kt * random.uniform(8, 13)};
        break;
    case Aim::low:
        to = {tx + dir * random.uniform(40, 70), 0};
        through = {tx, kt * random.uniform(34, 40)};
        break;
    case Aim::wide:
        to = {tx + dir * random.uniform(70, 110), 0};
        through = {tx, kt * random.uniform(76, 92)};
        break;
    case Aim::shy:
        to = {tx - dir * random.uniform(16, 30), 0};
        through = {(sx + to.x()) / 2, 0.7 * std::abs(tx - sx) * arc + 42 * k};
        break;
    case Aim::shortThrow:
        to = {man.x + dir * 0.5 * std::abs(tx - man.x), 0};
        through = {(sx + to.x()) / 2, 42 * k + 16};
        break;
    case Aim::wall:
        // Aims at the place the last build set, so a wall must come first in the story.
        to = {bout.wallX, 20 * bout.scale};
        through = {(sx + bout.wallX) / 2, 0.2 * std::abs(bout.wallX - sx) + 40 * k};
        break;
    }

    Flight flight{from, through, to, 0, {}, aim, 1, 0};
    // A short throw marks nobody, so the story must have the other fighter wait instead of brace.
    if (aim != Aim::shortThrow) {
        bout.men[t].targeted = true;
        flight.target = int(t);
    }
    // Only horizontal distance counts, whatever the arc. An overhand throw over 300 points takes
    // about 0.70 s, between 0.65 and 0.76 with the variation.
    flight.time = std::abs(to.x() - sx) / (shape.speed * random.uniform(0.92, 1.08));
    flight.size = random.uniform(0.9, 1.2);
    bout.flights.push_back(flight);
}

} // namespace nivola::fight
