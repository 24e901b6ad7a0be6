/*
 * Checks the pose a fighter takes at chosen moments of a bout. Most tests set the bout's age and
 * the fighter's move, clock and style by hand and then ask for the pose, so no stepping comes
 * between the chosen time and the result. The brace test is the exception: it advances one frame
 * so that a real ball is in flight, then sets that ball's age. Blinking hangs on the bout's age,
 * so tests that look at faces pick an age at which nobody blinks.
 */
#include "fight/fight_bout_fixture.h"
#include "fight/fight_poses.h"
#include "fight/fight_stepping.h"
#include "fight/layer.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>

namespace nivola::fight {
namespace {

using Kind = Move::Kind;
using Face = Pose::Face;
using Emote = Pose::Emote;
using test::boutOf;
using test::FixedRandom;

constexpr double near = 1e-9;
// At this age neither fighter blinks.
constexpr double awake = 1.0;

// Fighter 0's pose `g` seconds into `move`, at the bout's age `awake`.
Pose posed(const Move& move, double g, double walked = 0)
{
    // Each call makes a new bout with the same fixed draws, so no pose depends on an earlier one,
    // and its k equals the one the expected values are built from.
    FixedRandom random;
    Bout bout = boutOf(random, {move});
    bout.age = awake;
    Fighter& man = bout.men[0];
    man.began = true;
    man.clock = g;
    man.walked = walked;
    return basePose(bout, 0);
}

TEST(FightPoses, MovesAtChosenTimes)
{
    FixedRandom random;
    // Lifts are expected as multiples of fighter 0's k, so the table holds for the size and scale
    // the fixture gives.
    const double k = boutOf(random, {}).k(0);
    const double pi = std::numbers::pi;
    struct Row {
        const char* name;
        Move move;
        double g;
        std::function<void(const Pose&)> check;
    };
    const std::vector<Row> rows{
        {"risen from 70k below", Move::plain(Kind::rise), 0,
            [&](const Pose& p) {
                // The dive ends at this same depth, 70k below the ground, after 0.38 s.
                EXPECT_NEAR(p.lift, -70 * k, near);
                EXPECT_TRUE(p.visible);
            }},
        {"risen", Move::plain(Kind::rise), 0.45, [&](const Pose& p) { EXPECT_NEAR(p.lift, 0, near); }},
        {"at the top of a jump", Move::jump(Face::happy), 0.15,
            [&](const Pose& p) {
                EXPECT_NEAR(p.lift, 11 * k, near);
                EXPECT_EQ(p.face, Face::happy);
                EXPECT_EQ(p.emote, std::nullopt);
            }},
        {"the bubble growing", Move::plain(Kind::wave, 2), 0.05,
            [&](const Pose& p) {
                // The bubble overshoots its full size: 0.625 at 0.05 s, 1.125 at 0.15 s, then
                // exactly 1 by 0.5 s.
                EXPECT_NEAR(p.bubble, 0.625, near);
                EXPECT_EQ(p.face, Face::sad);
            }},
        {"the bubble settling", Move::plain(Kind::wave, 2), 0.15,
            [&](const Pose& p) { EXPECT_NEAR(p.bubble, 1.125, near); }},
        {"the bubble at rest", Move::plain(Kind::wave, 2), 0.5, [&](const Pose& p) { EXPECT_EQ(p.bubble, 1); }},
        {"hidden behind the wall", Move::plain(Kind::hide, 1), 0.3,
            [&](const Pose& p) {
                EXPECT_EQ(p.squash, 0.5);
                EXPECT_EQ(p.wide, 1.04);
                EXPECT_EQ(p.front, -0.9);
                EXPECT_EQ(p.back, 0.9);
                EXPECT_EQ(p.face, Face::shock);
            }},
        {"walking backward faces away", Move::walk(900, Gait::backward, Face::angry), 0.1,
            [&](const Pose& p) {
                // The target, 900, lies right of the start at 800, so going there backward turns
                // the fighter left, away from the other one at 1000.
                EXPECT_EQ(p.way, -1);
                EXPECT_NEAR(p.lean, -0.12, near);
                EXPECT_EQ(p.face, Face::angry);
            }},
        {"a walk that has arrived", Move::walk(800.2, Gait::run, Face::sly, Emote::heart), 0.1,
            [&](const Pose& p) {
                // With only 0.2 pt left to go the walk counts as done: no bounce or lean, but the
                // move's face and emote still show.
                EXPECT_EQ(p.way, 1) << "still facing the other";
                EXPECT_EQ(p.lift, 0);
                EXPECT_EQ(p.lean, 0);
                EXPECT_EQ(p.front, -2.15);
                EXPECT_EQ(p.face, Face::sly);
                EXPECT_EQ(p.emote, Emote::heart);
            }},
        {"not yet on stage", Move::plain(Kind::offstage, 1), 0.1, [&](const Pose& p) { EXPECT_FALSE(p.visible); }},
        {"stumbling", Move::stumble(760), 0.21,
            [&](const Pose& p) {
                // The lift depends on the lean: at -1.176 rad the sine's size is about 0.923, so
                // the body is raised by about 11k × 0.923 + 14k = 24.15k.
                const double lean = -1.5 * 0.784;
                EXPECT_NEAR(p.lean, lean, near);
                EXPECT_NEAR(p.lift, 11 * k * std::abs(std::sin(lean)) + 14 * k, near);
                EXPECT_EQ(p.face, Face::shock);
            }},
        {"a dive under the snow", Move::plain(Kind::dive), 0.38,
            [&](const Pose& p) { EXPECT_NEAR(p.lift, -70 * k, 1e-6); }},
        {"the dive's hop", Move::plain(Kind::dive), 0.095,
            [&](const Pose& p) { EXPECT_NEAR(p.lift, 14 * k * std::sin(pi / 2), near); }},
        {"a handshake", Move::plain(Kind::handshake, 1), 0,
            [&](const Pose& p) {
                EXPECT_NEAR(p.front, -1.35, near);
                EXPECT_EQ(p.emote, Emote::heart);
            }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.check(posed(row.move, row.g));
    }
}

// The arm goes back over the wind-up and comes through after the ball: the wind-up's end is
// where the follow-through starts, for every style.
TEST(FightPoses, TheThrowingArmWindsUpAndFollowsThrough)
{
    struct Row {
        ThrowStyle style;
        double lean0, front0, lean1, front1;
    };
    const std::vector<Row> rows{
        {ThrowStyle::overhand, -0.22, 0.8, 0.28, -1.2},
        {ThrowStyle::sidearm, -0.14, 1.7, 0.32, -1.75},
        {ThrowStyle::lob, 0.12, 2.7, 0.05, -0.7},
        {ThrowStyle::hopping, -0.2, 0.9, 0.28, -1.2},
        {ThrowStyle::spin, -0.22, 0.8, 0.28, -1.3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.style));
        FixedRandom random;
        // The two moves lie in one act; the index picks between them, 0 for the wind-up and 1 for
        // the release.
        Bout bout = boutOf(random, {Move::windUp(Face::angry), Move::release(Aim::head)});
        bout.age = awake;
        Fighter& man = bout.men[0];
        man.style = row.style;
        man.began = true;
        // The wind-up's length is read from the fighter, so this is its last moment whatever that
        // length is.
        man.clock = man.windTime;
        Pose pose = basePose(bout, 0);
        EXPECT_NEAR(pose.lean, row.lean0, near);
        EXPECT_NEAR(pose.front, row.front0, near);
        EXPECT_EQ(pose.face, Face::angry);

        man.index = 1;
        // At 0 s the release must repeat the wind-up's final lean and arm, or the arm would jump
        // between the moves. By 0.26 s every style is back at no lean and an arm at -2.15, the
        // same as after a finished walk.
        for (const auto& [g, lean, front] : {std::tuple{0.0, row.lean0, row.front0},
                 std::tuple{0.12, row.lean1, row.front1}, std::tuple{0.26, 0.0, -2.15}}) {
            man.clock = g;
            pose = basePose(bout, 0);
            EXPECT_NEAR(pose.lean, lean, near) << "at " << g;
            EXPECT_NEAR(pose.front, front, near) << "at " << g;
            EXPECT_EQ(pose.face, Face::happy);
        }
    }
}

// Each fighter blinks for 0.11 s of every 2.7 s, the second 0.37 s behind the first.
TEST(FightPoses, TheFightersBlinkInTurn)
{
    FixedRandom random;
    Bout bout = boutOf(random, {});
    for (const auto& [age, first, second] :
        {std::tuple{0.05, Face::blink, Face::normal}, std::tuple{0.12, Face::normal, Face::normal},
            std::tuple{2.38, Face::normal, Face::blink}, std::tuple{2.75, Face::blink, Face::normal}}) {
        // Only the bout's age changes between the rows. An age of 2.75 is 0.05 into the next 2.7 s
        // period, so fighter 0 blinks as it did at 0.05, while 0.12 is just past its 0.11 s blink.
        bout.age = age;
        EXPECT_EQ(basePose(bout, 0).face, first) << "at " << age;
        EXPECT_EQ(basePose(bout, 1).face, second) << "at " << age;
    }
}

// A braced fighter reacts as the ball thrown at it comes: one taking it is shocked once it has
// flown 60 % of its time, one ducking is lowest as it passes over.
TEST(FightPoses, BracesAreTimedToTheBall)
{
    FixedRandom random;
    for (const Reaction reaction : {Reaction::take, Reaction::duck}) {
        // The aim fits the reaction: a ball at the head for the fighter who takes it, one over the
        // head for the one who ducks.
        Bout bout = boutOf(
            random, {Move::release(reaction == Reaction::take ? Aim::head : Aim::over)}, {Move::brace(reaction)});
        bout.age = awake;
        EXPECT_EQ(basePose(bout, 1).face, Face::normal) << "no ball yet";
        // One frame is enough for fighter 0 to release the ball; before it there is no flight to
        // take.
        advance(bout, 1.0 / 60, random);
        Flight& ball = bout.flights.front();
        // The share of the horizontal way flown when the ball reaches its `through` point;
        // multiplied by the flight time below, it gives the age at which the duck should be
        // lowest.
        const double pass = (ball.through.x() - ball.from.x()) / (ball.to.x() - ball.from.x());
        // Nothing advances the bout after this, so the ages set by hand stand. Half the flight
        // lies before the 60 % mark and 0.61 just after it.
        ball.age = 0.5 * ball.time;
        const Pose early = basePose(bout, 1);
        ball.age = (reaction == Reaction::take ? 0.61 : pass) * ball.time;
        const Pose late = basePose(bout, 1);
        if (reaction == Reaction::take) {
            EXPECT_EQ(early.face, Face::normal);
            EXPECT_EQ(late.face, Face::shock);
        } else {
            EXPECT_EQ(early.face, Face::shock);
            // The fighter's flair scales the depth of the duck, so the lowest squash is worked out
            // from this fighter's own value.
            EXPECT_NEAR(late.squash, 1 - 0.42 * bout.men[1].flair, near) << "fully ducked";
            EXPECT_GT(early.squash, late.squash);
        }
    }
}

} // namespace
} // namespace nivola::fight
