/*
 * Writes the script of a bout at random from small scenes. A scene adds acts, each with a list of
 * moves for both fighters, and is told from the side of one of them, so passing the other index
 * swaps the roles. story.at holds where each fighter will be standing when the next scene starts:
 * scenes plan their walks from it, and one that leaves a fighter elsewhere has to update it. The
 * build functions chain scenes and end with one or both fighters crumbling, while addEntrance
 * supplies the walk onto the stage.
 */
#include "fight/fight_story.h"

#include "core/random_source.h"
#include "fight/layer.h"

#include <algorithm>
#include <utility>

namespace nivola::fight {

namespace {

using Kind = Move::Kind;
using Face = Pose::Face;
using Emote = Pose::Emote;

// Every pair is a miss with the dodge that suits its height or distance; blows that strike use
// Aim::head and are written out elsewhere. Aim::over stands twice, so it comes up in two draws of
// six.
constexpr std::array<std::pair<Aim, Reaction>, 6> throwPairs{{
    {Aim::over, Reaction::duck},
    {Aim::over, Reaction::spin},
    {Aim::under, Reaction::hop},
    {Aim::low, Reaction::lean},
    {Aim::wide, Reaction::watch},
    {Aim::shy, Reaction::flinch},
}};

constexpr std::array<Face, 3> windUpFaces{Face::happy, Face::angry, Face::sly};

// Holds for the indices 0 and 1 only.
int other(int who)
{
    return 1 - who;
}

bool coin(RandomSource& random)
{
    return pick(random, 2) == 1;
}

// +1 when `to` stands right of `from` or with it, else −1.
double wayTo(double from, double to)
{
    return to >= from ? 1 : -1;
}

// The stage must be at least two margins wide, as std::clamp needs its lower bound not to exceed
// the upper.
double inside(const Story& story, double x)
{
    return std::clamp(x, story.minX + Story::endMargin, story.maxX - Story::endMargin);
}

// The end of the stage nearer to x.
double nearEnd(const Story& story, double x)
{
    // From the exact middle this is the right end.
    return x - story.minX < story.maxX - x ? story.minX + Story::endMargin : story.maxX - Story::endMargin;
}

// The order matters: the wind-up picks the style and swing time, and the release throws in that
// style.
Moves throwAt(Face face, Aim aim)
{
    return {Move::plain(Kind::scoop), Move::windUp(face), Move::release(aim)};
}

void addOpening(Story& story, int a, RandomSource& random)
{
    const Move startled = Move::jump(Face::shock, Emote::alert);
    // Both start at once, or the second only after a puzzled 0.55 s. The lists needn't last
    // equally long, since an act waits for the slower fighter.
    if (coin(random))
        story.addAct(a, {startled, Move::wait(0.45)}, {startled, Move::wait(0.45)});
    else
        story.addAct(a, {startled, Move::wait(0.4, Face::angry)}, {Move::wait(0.55, {}, Emote::question), startled});
}

void addExchange(Story& story, int a, RandomSource& random)
{
    const auto [aim, reaction] = throwPairs[std::size_t(pick(random, int(throwPairs.size())))];
    const Face face = windUpFaces[std::size_t(pick(random, int(windUpFaces.size())))];
    // The brace sits in the same act as the throw, as it can end only through a ball aimed at its
    // fighter. The acts here keep to this throughout.
    story.addAct(a, throwAt(face, aim), {Move::brace(reaction)});
    // One time in four there is no aftermath.
    switch (pick(random, 4)) {
    case 0:
        story.addAct(a, {Move::wait(0.4, Face::angry, {}, true)}, {Move::plain(Kind::cheer, 0.5)});
        break;
    case 1:
        story.addAct(a, {Move::wait(0.45, Face::sad, Emote::question)}, {Move::jump(Face::happy)});
        break;
    case 2:
        story.addAct(a, {Move::jump(Face::angry)}, {Move::wait(0.35, Face::sly)});
        break;
    default:
        break;
    }
}

// With a at 100, b at 300 and scale 1, a walks to 270, b is knocked to 346, and a backs off to
// 100. The old place is saved first because story.at[a] is overwritten on the way, and b stays
// where it fell for the scenes that follow.
void addShove(Story& story, int a, RandomSource& random)
{
    const int b = other(a);
    const double c = wayTo(story.at[a], story.at[b]);
    const double saved = story.at[a];
    const double walkTo = story.at[b] - 30 * c * story.scale;
    const double stumbleTo = inside(story, story.at[b] + 46 * c);
    story.addAct(a, {Move::walk(walkTo, Gait::trot, Face::angry)},
        {Move::wait(0.5, {}, Emote::question), Move::wait(0.2, Face::shock, Emote::alert)});
    // The shove draws back for 0.12 s, so a wait of 0.14 s makes the fall start just as the arms
    // strike.
    story.addAct(a, {Move::plain(Kind::shove)}, {Move::wait(0.14), Move::stumble(stumbleTo)});
    story.at[a] = walkTo;
    story.at[b] = stumbleTo;
    story.addAct(a, {Move::plain(Kind::cheer, 0.8)}, {Move::plain(Kind::lie, 1)});
    story.addAct(a, {Move::wait(0.6, Face::shock, Emote::alert)}, {Move::plain(Kind::getUp), Move::jump(Face::angry)});
    // The other scoops while a retreats, which is why the answering throw below begins at the
    // wind-up.
    story.addAct(a, {Move::walk(saved, Gait::backward, Face::shock)}, {Move::plain(Kind::scoop)});
    story.at[a] = saved;
    const auto [aim, reaction] = throwPairs[std::size_t(pick(random, int(throwPairs.size())))];
    story.addAct(a, {Move::brace(reaction)}, {Move::windUp(Face::angry), Move::release(aim)});
}

void addWall(Story& story, int a, RandomSource& random)
{
    const int b = other(a);
    // The wall stands in front of a, on the side b throws from.
    const double wallX = story.at[a] + 26 * story.scale * wayTo(story.at[a], story.at[b]);
    const Face face = windUpFaces[std::size_t(pick(random, int(windUpFaces.size())))];
    story.addAct(a, {Move::jump(Face::shock, Emote::alert), Move::build(wallX, 0.9), Move::plain(Kind::hide, 0.5)},
        {Move::wait(0.9, {}, Emote::question), Move::wait(0.5, Face::angry)});
    // The first of two hits; each takes half the wall, so the second, after the peek, flattens it
    // and leaves a exposed.
    story.addAct(a, {Move::brace(Reaction::crouch)}, throwAt(face, Aim::wall));
    // A peek's pose is back down at 0.95 s, in time for the next crouch.
    story.addAct(a, {Move::plain(Kind::peek, 0.95)}, {Move::wait(0.95, Face::angry, {}, true)});
    story.addAct(a, {Move::brace(Reaction::crouch)}, throwAt(Face::angry, Aim::wall));
    story.addAct(a, {Move::wait(0.5, Face::shock, Emote::alert)}, {Move::plain(Kind::cheer, 0.5)});
}

// First a chases b, then they turn and b chases a back. With a at 100 and b at 300, b runs to 420
// and a to 362. Both return to where they began, so story.at needs no change. Near the end of the
// stage the run is shortened, but the gap of 58 stays.
void addChase(Story& story, int a)
{
    const int b = other(a);
    const double c = wayTo(story.at[a], story.at[b]);
    const double runTo = inside(story, story.at[b] + 120 * c);
    story.addAct(a, {Move::jump(Face::angry)}, {Move::wait(0.35, Face::shock, Emote::alert)});
    story.addAct(a, {Move::walk(runTo - 58 * c, Gait::run, Face::angry)},
        {Move::walk(runTo, Gait::run, Face::shock, Emote::alert)});
    story.addAct(
        a, {Move::wait(0.3), Move::wait(0.35, Face::shock, Emote::alert)}, {Move::wait(0.3), Move::jump(Face::angry)});
    story.addAct(a, {Move::walk(story.at[a], Gait::run, Face::shock, Emote::alert)},
        {Move::walk(story.at[b], Gait::run, Face::angry)});
}

void addTaunt(Story& story, int a)
{
    const int b = other(a);
    story.addAct(a, {Move::turn(true), Move::plain(Kind::taunt, 1.2)},
        {Move::wait(0.6, {}, Emote::question), Move::wait(0.65, Face::angry, {}, true)});
    // Led by b, so b's throw is the first list. The turn back is needed because a turned back
    // outlasts its act.
    story.addAct(b, throwAt(Face::angry, Aim::under),
        {Move::brace(Reaction::hop), Move::turn(false), Move::wait(0.4, Face::shock, Emote::alert)});
}

void addEnding(Story& story, int w, std::optional<Ending> lastEnding, RandomSource& random)
{
    std::vector<Ending> candidates;
    // Leaves out the ending used last time, so at least three remain to pick from; with no last
    // ending all four do.
    for (const Ending ending : {Ending::flee, Ending::dance, Ending::stealHat, Ending::mourn}) {
        if (ending != lastEnding)
            candidates.push_back(ending);
    }
    const Ending ending = candidates[std::size_t(pick(random, int(candidates.size())))];
    story.ending = ending;

    const int l = other(w);
    // near is the end closest to the winner. far is the end on the winner's side, away from the
    // loser, however close it may be.
    const double near = nearEnd(story, story.at[w]);
    const double far = story.at[w] > story.at[l] ? story.maxX - Story::endMargin : story.minX + Story::endMargin;
    Moves moves;
    switch (ending) {
    case Ending::flee:
        moves = {Move::plain(Kind::cheer, 0.5), Move::wait(0.75, Face::shock, Emote::alert, true),
            Move::walk(far, Gait::run, Face::shock, Emote::alert)};
        break;
    case Ending::dance:
        moves = {Move::plain(Kind::dance, 1.4), Move::walk(near, Gait::trot, Face::happy)};
        break;
    case Ending::stealHat: {
        // Stops 15 scaled points short of the loser, on the side the winner comes from.
        const double hatX = story.at[l] > story.at[w] ? story.at[l] - 15 * story.scale : story.at[l] + 15 * story.scale;
        // The cheer and the wait last 1.05 s and crumbling 0.5 s, so the pile that grabHat looks
        // for is there before the winner arrives.
        moves = {Move::plain(Kind::cheer, 0.5), Move::wait(0.55, Face::sly), Move::walk(hatX, Gait::waddle, Face::sly),
            Move::plain(Kind::grabHat), Move::plain(Kind::cheer, 0.5), Move::walk(near, Gait::trot, Face::happy)};
        break;
    }
    case Ending::mourn:
        moves = {Move::wait(0.8, Face::shock, Emote::alert), Move::plain(Kind::mourn, 1.5),
            Move::walk(near, Gait::trot, Face::sad)};
        break;
    }
    // Every ending takes the winner below the ground, while the loser crumbles in the same act.
    moves.push_back(Move::plain(Kind::dive));
    story.addAct(w, std::move(moves), {Move::plain(Kind::crumble)});
}

} // namespace

// Cuts the draw down to a whole number from 0 to count − 1: for a count of 3, a draw of 2.7 gives
// 2. The min covers a draw equal to count itself. A count of 0 would give −1, so it must be at
// least 1.
int pick(RandomSource& random, int count)
{
    return std::min(count - 1, int(random.uniform(0, count)));
}

// The other makers start from this, so fields they don't name keep their defaults. The seconds
// matter only to moves whose length isn't fixed or drawn at random.
Move Move::plain(Kind kind, double seconds)
{
    Move move;
    move.kind = kind;
    move.seconds = seconds;
    return move;
}

Move Move::walk(double to, Gait gait, std::optional<Face> face, std::optional<Emote> emote)
{
    Move move = plain(Kind::walk);
    move.to = to;
    move.gait = gait;
    move.face = face;
    move.emote = emote;
    return move;
}

Move Move::wait(double seconds, std::optional<Face> face, std::optional<Emote> emote, bool tremble)
{
    Move move = plain(Kind::wait, seconds);
    move.face = face;
    move.emote = emote;
    move.tremble = tremble;
    return move;
}

Move Move::jump(std::optional<Face> face, std::optional<Emote> emote)
{
    Move move = plain(Kind::jump);
    move.face = face;
    move.emote = emote;
    return move;
}

Move Move::turn(bool away)
{
    Move move = plain(Kind::turn);
    move.away = away;
    return move;
}

Move Move::windUp(Face face)
{
    Move move = plain(Kind::windUp);
    move.face = face;
    return move;
}

Move Move::release(Aim aim)
{
    Move move = plain(Kind::release);
    move.aim = aim;
    return move;
}

Move Move::brace(Reaction reaction)
{
    Move move = plain(Kind::brace);
    move.reaction = reaction;
    return move;
}

Move Move::stumble(double to)
{
    Move move = plain(Kind::stumble);
    move.to = to;
    return move;
}

// The place goes into move.to, the field that holds the goal of a walk or a stumble.
Move Move::build(double at, double time)
{
    Move move = plain(Kind::build, time);
    move.to = at;
    return move;
}

// Turns the roles of a scene into fixed places: within an act, list 0 is always for fighter 0, as
// advance expects.
void Story::addAct(int who, Moves ofWho, Moves ofOther)
{
    Act act;
    act[std::size_t(who)] = std::move(ofWho);
    act[std::size_t(other(who))] = std::move(ofOther);
    acts.push_back(std::move(act));
}

void addEntrance(Story& story, RandomSource& random)
{
    const int late = pick(random, 2);
    // A draw of 0 or 1 makes that fighter trot and 2 or 3 nobody, so half the entrances have a
    // trotter.
    const int trotter = pick(random, 4);
    Act act;
    for (int i = 0; i < 2; ++i) {
        // One fighter comes on 0.3 to 1 s after the other, whose offstage move of 0 s ends on its
        // first frame. The walks lead to story.at, which must be filled in beforehand.
        const double delay = i == late ? random.uniform(0.3, 1.0) : 0;
        act[std::size_t(i)] = {Move::plain(Kind::offstage, delay), Move::plain(Kind::rise),
            Move::walk(story.at[std::size_t(i)], i == trotter ? Gait::trot : Gait::waddle)};
    }
    story.acts.push_back(std::move(act));
}

void buildQuick(Story& story, int k, std::optional<Ending> lastEnding, RandomSource& random)
{
    // Either k strikes while the other offers a handshake, or both stare and reach for snow but
    // only k gets to throw.
    if (coin(random)) {
        story.addAct(k, {Move::wait(0.5, Face::sly)}, {Move::plain(Kind::handshake, 0.7)});
        story.addAct(k, throwAt(Face::angry, Aim::head), {Move::brace(Reaction::take)});
    } else {
        story.addAct(k, {Move::wait(1, Face::angry)}, {Move::wait(1, Face::angry)});
        story.addAct(k, throwAt(Face::angry, Aim::head), {Move::plain(Kind::scoop), Move::brace(Reaction::take)});
    }
    addEnding(story, k, lastEnding, random);
}

void buildLong(Story& story, int k, std::optional<Ending> lastEnding, RandomSource& random)
{
    addOpening(story, k, random);

    std::array<int, 5> kinds{0, 1, 2, 3, 4};
    // Shuffles by swapping each place, from the last down, with one at or before it, so that all
    // orders are equally likely.
    for (std::size_t i = kinds.size() - 1; i > 0; --i)
        std::swap(kinds[i], kinds[std::size_t(pick(random, int(i) + 1))]);
    // Three scenes one time in three, otherwise two.
    const std::size_t taken = pick(random, 3) == 0 ? 3 : 2;
    // Makes sure an exchange of throws is among the scenes used. With 3 and 1 in front and two
    // taken, the 3 becomes 0; the other 0 lies beyond the ones played, so it isn't repeated.
    if (std::find(kinds.begin(), kinds.begin() + std::ptrdiff_t(taken), 0) == kinds.begin() + std::ptrdiff_t(taken))
        kinds[0] = 0;

    int e = k;
    for (std::size_t i = 0; i < taken; ++i) {
        switch (kinds[i]) {
        case 0:
            // Three times in four the leader opens with a proper exchange, otherwise with a throw
            // that lands halfway. The second exchange then has the other fighter lead.
            if (pick(random, 4) < 3) {
                addExchange(story, e, random);
            } else {
                // The other waits instead of bracing, because a short throw marks no target and a
                // brace would never end.
                story.addAct(e,
                    {Move::plain(Kind::scoop), Move::windUp(Face::angry), Move::release(Aim::shortThrow),
                        Move::wait(0.55, Face::sad, Emote::question)},
                    {Move::wait(1.1), Move::plain(Kind::cheer, 0.7)});
            }
            addExchange(story, other(e), random);
            break;
        case 1:
            addShove(story, e, random);
            break;
        case 2:
            addWall(story, e, random);
            break;
        case 3:
            addChase(story, e);
            break;
        default:
            addTaunt(story, e);
            break;
        }
        // The lead passes on about half the time, so one fighter may run several scenes in a row.
        if (coin(random))
            e = other(e);
    }

    if (pick(random, 3) == 0)
        story.addAct(0, {Move::plain(Kind::pant, 1.1)}, {Move::plain(Kind::pant, 1.1)});
    // Drawn afresh, so having led the scenes gives no better chance of winning.
    const int w = pick(random, 2);
    story.addAct(w, throwAt(Face::angry, Aim::head), {Move::brace(Reaction::take)});
    addEnding(story, w, lastEnding, random);
}

void buildBoth(Story& story, int k, RandomSource& random)
{
    addOpening(story, k, random);
    if (coin(random))
        addExchange(story, k, random);
    // For both fighters at once: each throws before it braces, so the balls cross. One that lands
    // before its target has begun to brace still counts, as the target stays marked.
    const Moves hitAndFall{Move::plain(Kind::scoop), Move::windUp(Face::angry), Move::release(Aim::head),
        Move::brace(Reaction::take), Move::plain(Kind::crumble)};
    // Either k cheers too early and is hit by the dizzy reply, or both throw together. That reply
    // has no scoop, since the wind-up itself puts a ball in the hand.
    if (coin(random)) {
        story.addAct(k,
            {Move::plain(Kind::scoop), Move::windUp(Face::angry), Move::release(Aim::head),
                Move::brace(Reaction::cheer), Move::plain(Kind::crumble)},
            {Move::brace(Reaction::take), Move::plain(Kind::stagger, 0.8), Move::windUp(Face::dizzy),
                Move::release(Aim::head), Move::plain(Kind::crumble)});
    } else {
        story.addAct(k, {Move::wait(0.8, Face::angry)}, {Move::wait(0.8, Face::angry)});
        story.addAct(k, hitAndFall, hitAndFall);
    }
}

void buildBackstab(Story& story, int k, RandomSource& random)
{
    addOpening(story, k, random);
    const int a = k;
    const int b = other(k);
    const double mid = (story.at[0] + story.at[1]) / 2;
    const double c = wayTo(story.at[a], story.at[b]);
    // They meet 30 scaled points apart around the middle. From 100 and 300 at scale 1 that is 185
    // and 215, and b later strolls off to 287.
    const double mA = mid - 15 * c * story.scale;
    const double mB = mid + 15 * c * story.scale;
    const double away = inside(story, mB + 72 * c);
    const double edge = nearEnd(story, mA);

    // The flag comes out before the waving because the wave swings the arm about the angle flagOut
    // ends at.
    story.addAct(a,
        {Move::plain(Kind::scoop), Move::wait(0.35, Face::angry), Move::plain(Kind::dropBall),
            Move::plain(Kind::flagOut), Move::plain(Kind::wave, 1.5)},
        {Move::plain(Kind::scoop), Move::wait(0.6, Face::angry), Move::wait(1.5, {}, Emote::question)});
    story.addAct(
        a, {Move::plain(Kind::wave, 0.75)}, {Move::plain(Kind::dropBall), Move::jump(Face::happy, Emote::heart)});
    story.addAct(a, {Move::walk(mA, Gait::waddle, Face::sad)}, {Move::walk(mB, Gait::waddle, Face::happy)});
    // Updated before the later acts so that story.at matches where the handshake brings them.
    story.at[a] = mA;
    story.at[b] = mB;
    story.addAct(a, {Move::plain(Kind::handshake, 1.3)}, {Move::plain(Kind::handshake, 1.3)});
    // b's stroll of at most 72 points takes about 0.9 s at a pace of 1, while a needs at least 1.6
    // s before letting go. So b is already standing with its back turned when the ball is aimed at
    // it.
    story.addAct(a,
        {Move::wait(0.55, Face::sly), Move::plain(Kind::flagAway), Move::wait(0.2, Face::sly), Move::plain(Kind::scoop),
            Move::windUp(Face::sly), Move::release(Aim::head)},
        {Move::turn(true), Move::walk(away, Gait::waddle, Face::happy), Move::brace(Reaction::take)});
    story.at[b] = away;
    story.addAct(a,
        {Move::plain(Kind::cheer, 0.6), Move::wait(0.5, Face::sly), Move::walk(edge, Gait::tiptoe, Face::sly),
            Move::plain(Kind::dive)},
        {Move::plain(Kind::crumble)});
}

} // namespace nivola::fight
