/*
 * Checks what a bout does when a ball is thrown in it or when it is stepped frame by frame: the
 * path of a throw, what a landing does to the wall, the effects and a waiting brace, and how
 * single moves end. Most tests write a short script of moves, build a bout from it with a fixed
 * random source and then read the bout's own fields. The bout holds all the state, flights and
 * effects included, so each advance goes on from the frame before, and what an earlier frame left
 * must be cleared or copied where a later check depends on it.
 */
#include "fight/fight_bout_fixture.h"
#include "fight/fight_stepping.h"
#include "fight/frame_step.h"
#include "fight/layer.h"

#include <functional>
#include <gtest/gtest.h>

namespace nivola::fight {
namespace {

using Kind = Move::Kind;
using test::boutOf;
using test::FixedRandom;

// The two points are worked out by different chains of floating-point steps, so they are compared
// to within 1e-9 pt and not for equality.
void expectNear(QPointF actual, QPointF expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

// Fighter 0 at x 800 throws at fighter 1 at x 1000, every draw at the middle of its range.
TEST(FightThrows, EveryStyleAndAimFliesAlongItsParabola)
{
    // The expected points are functions because sx and the fighters' sizes are known only once a
    // bout is built; one table can then serve every style.
    struct Aimed {
        Aim aim;
        // Where the ball lands and a point it passes, from where it leaves the hand (sx), the
        // thrower's and the target's sizes and the style's arc.
        std::function<QPointF(double sx, double k, double kt)> to;
        std::function<QPointF(double sx, double k, double kt, double arc)> through;
    };
    const double tx = 1000;
    const double wallX = 940;
    const std::vector<Aimed> aims{
        {Aim::head, [&](double, double, double kt) { return QPointF(tx - 7 * kt, 40 * kt); },
            [&](double sx, double k, double kt, double arc) {
                // Halfway from the hand to the landing point, lifted by the arc times the distance
                // to the target: with sx 810, kt 1 and an arc of 0.2 that is x 901.5, and 38 pt
                // above 40 k.
                return QPointF((sx + tx - 7 * kt) / 2, (tx - sx) * arc + 40 * k);
            }},
        {Aim::over, [&](double, double, double) { return QPointF(tx + 55, 0); },
            [&](double, double, double kt, double) { return QPointF(tx, 49 * kt); }},
        {Aim::under, [&](double, double, double) { return QPointF(tx + 37, 0); },
            [&](double, double, double kt, double) { return QPointF(tx, 10.5 * kt); }},
        {Aim::low, [&](double, double, double) { return QPointF(tx + 55, 0); },
            [&](double, double, double kt, double) { return QPointF(tx, 37 * kt); }},
        {Aim::wide, [&](double, double, double) { return QPointF(tx + 90, 0); },
            [&](double, double, double kt, double) { return QPointF(tx, 84 * kt); }},
        {Aim::shy, [&](double, double, double) { return QPointF(tx - 23, 0); },
            [&](double sx, double k, double, double arc) {
                // The rise is taken from the whole distance to the target, tx - sx, although the
                // ball comes down 23 pt short of it.
                return QPointF((sx + tx - 23) / 2, 0.7 * (tx - sx) * arc + 42 * k);
            }},
        {Aim::shortThrow, [&](double, double, double) { return QPointF(900, 0); },
            [&](double sx, double k, double, double) { return QPointF((sx + 900) / 2, 42 * k + 16); }},
        {Aim::wall, [&](double, double, double) { return QPointF(wallX, 20 * 22.0 / 29.0); },
            [&](double sx, double k, double, double) {
                // The rise is a fifth of the distance to the wall whatever the style, so the arc
                // is not used: from 810 to 940 it is 26 pt.
                return QPointF((sx + wallX) / 2, 0.2 * (wallX - sx) + 40 * k);
            }},
    };
    for (const ThrowStyle style :
        {ThrowStyle::overhand, ThrowStyle::sidearm, ThrowStyle::lob, ThrowStyle::hopping, ThrowStyle::spin}) {
        for (const Aimed& aimed : aims) {
            SCOPED_TRACE(testing::Message() << "style " << int(style) << ", aim " << int(aimed.aim));
            FixedRandom random;
            Bout bout = boutOf(random, {});
            bout.wallX = wallX;
            bout.men[0].style = style;
            throwBall(bout, 0, aimed.aim, random);

            ASSERT_EQ(bout.flights.size(), 1u);
            Flight flight = bout.flights.front();
            const double k = bout.k(0);
            const double kt = bout.k(1);
            // The ball leaves the hand 14 k in front of the thrower's x, on the target's side.
            const double sx = 800 + 14 * k;
            const ThrowShape shape = throwShape(style);
            expectNear(flight.from, {sx, k * shape.height});
            expectNear(flight.to, aimed.to(sx, k, kt));
            expectNear(flight.through, aimed.through(sx, k, kt, shape.arc));
            EXPECT_NEAR(flight.time, std::abs(flight.to.x() - sx) / shape.speed, 1e-9);
            EXPECT_NEAR(flight.size, 1.05, 1e-9);
            // A short throw comes down at 900, well before fighter 1, and names no target. Every
            // other aim marks him as targeted, the misses and the wall among them.
            const bool aimedAtSomeone = aimed.aim != Aim::shortThrow;
            EXPECT_EQ(flight.target, aimedAtSomeone ? std::optional(1) : std::nullopt);
            EXPECT_EQ(bout.men[1].targeted, aimedAtSomeone);

            // It leaves the hand, passes its point and lands, at an even pace in x.
            expectNear(flight.position(), flight.from);
            // Since x runs evenly with age, the age at the point is the flight time scaled by the
            // share of the way covered: from 810 to 1055 by way of 1000 it is 190 / 245 of the
            // time.
            flight.age = flight.time * (flight.through.x() - sx) / (flight.to.x() - sx);
            expectNear(flight.position(), flight.through);
            flight.age = flight.time / 2;
            EXPECT_NEAR(flight.position().x(), (sx + flight.to.x()) / 2, 1e-9);
            // Past its time the ball stays at the landing point instead of following the parabola
            // further.
            flight.age = flight.time * 2;
            expectNear(flight.position(), flight.to);
        }
    }
}

// A ball flies until its time is up, then lands with its puff; a brace waiting for it ends then.
TEST(FightThrows, AThrowLandsAndEndsTheBraceWaitingForIt)
{
    // Each row gives a throw, the wall's height before and after it, and the count and speed of
    // the landing's puff. A hit on the wall takes 0.5 off its height, so a whole wall needs two.
    struct Row {
        const char* name;
        Aim aim;
        double wallBefore;
        double wallAfter;
        int puffs;
        double speed;
    };
    const std::vector<Row> rows{
        {"a head hit", Aim::head, 0, 0, 14, 110},
        {"a miss", Aim::over, 0, 0, 8, 70},
        {"a whole wall halved", Aim::wall, 1, 0.5, 10, 80},
        {"a half wall down", Aim::wall, 0.5, 0, 20, 130},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FixedRandom random;
        Bout bout = boutOf(random, {Move::release(row.aim)}, {Move::brace(Reaction::take)});
        bout.wallX = 940;
        bout.wallHeight = row.wallBefore;
        // One frame is enough for the release to put its ball in the air.
        advance(bout, frameStep, random);
        ASSERT_EQ(bout.flights.size(), 1u);
        // Time and landing point are copied now, because the flight leaves the list when it lands.
        const double time = bout.flights.front().time;
        const QPointF to = bout.flights.front().to;
        // Anything the release frame added is dropped, so that the first effect found after the
        // loop is the landing's.
        bout.effects.clear();
        while (!bout.flights.empty()) {
            EXPECT_EQ(bout.men[1].index, 0u) << "still braced";
            advance(bout, frameStep, random);
        }
        // One frame for the release, then the flight's own time; a landing is only noticed on a
        // whole frame, hence the tolerance of one.
        EXPECT_NEAR(bout.age, frameStep + time, frameStep);
        EXPECT_EQ(bout.wallHeight, row.wallAfter);
        ASSERT_FALSE(bout.effects.empty());
        const Effect& landed = bout.effects.front();
        EXPECT_EQ(landed.kind, Effect::Kind::puff);
        EXPECT_EQ(landed.count, row.puffs);
        EXPECT_EQ(landed.speed, row.speed);
        EXPECT_EQ(QPointF(landed.x, landed.y), to);
        EXPECT_EQ(bout.men[1].index, 1u) << "the brace ended as the ball landed";
        EXPECT_FALSE(bout.men[1].targeted);
    }
}

// The hat comes off as the crumble begins; half a second later the fighter is a mound, in the
// same frame as its puff and its burst of snow.
TEST(FightStepping, ACrumblingFighterLosesItsHatThenBecomesAMound)
{
    FixedRandom random;
    // Fighter 1 waits far longer than the crumble lasts, so the effects counted below are fighter
    // 0's alone.
    Bout bout = boutOf(random, {Move::plain(Kind::crumble)}, {Move::wait(5)});
    advance(bout, frameStep, random);
    EXPECT_EQ(bout.men[0].hatFrom, frameStep);
    // Checked before each further frame: no effect and no vanishing may come ahead of the frame
    // that sets pileAt.
    while (!bout.men[0].pileAt) {
        EXPECT_TRUE(bout.effects.empty());
        EXPECT_FALSE(bout.men[0].gone);
        advance(bout, frameStep, random);
    }
    EXPECT_NEAR(*bout.men[0].pileAt - *bout.men[0].hatFrom, 0.5, frameStep);
    EXPECT_TRUE(bout.men[0].gone);
    const double k = bout.k(0);
    ASSERT_EQ(bout.effects.size(), 2u);
    EXPECT_EQ(bout.effects[0].kind, Effect::Kind::puff);
    EXPECT_EQ(bout.effects[0].count, 26);
    EXPECT_NEAR(bout.effects[0].y, 22 * k, 1e-9);
    EXPECT_EQ(bout.effects[1].kind, Effect::Kind::burst);
    EXPECT_EQ(bout.effects[1].x, 800);
    EXPECT_NEAR(bout.effects[1].y, 24 * k, 1e-9);
}

// A turn takes no frame of its own, and a walk already there is done in its first frame,
// moving by no more than it had left.
TEST(FightStepping, MovesThatAreDoneAtOnce)
{
    FixedRandom random;
    // The walk has 0.3 pt to go, from 800 to 800.3. The step must be cut to that, or the fighter
    // would run past his mark, and the distance walked would count ground he never needed.
    Bout bout = boutOf(random, {Move::turn(true), Move::walk(800.3, Gait::run), Move::wait(1)});
    advance(bout, frameStep, random);
    EXPECT_TRUE(bout.men[0].turned);
    EXPECT_EQ(bout.men[0].index, 1u);
    advance(bout, frameStep, random);
    EXPECT_EQ(bout.men[0].index, 2u);
    EXPECT_NEAR(bout.men[0].x, 800.3, 1e-9);
    EXPECT_NEAR(bout.men[0].walked, 0.3, 1e-9);
}

} // namespace
} // namespace nivola::fight
