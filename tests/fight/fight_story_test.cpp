/*
 * Writes many stories from seeded random sources and checks what must hold whatever the draws:
 * which endings are chosen, that long stories contain an exchange, and that moves keep to the
 * stage. The first three tests read the written acts without playing them; the last one plays each
 * story through a bout and watches braces, mounds and the end. All of them get their stories from
 * one helper, which sets up the stage, adds the entrance and then lets the variant's builder write
 * the rest, so a seed, a variant, a last ending and a width settle a story.
 */
#include "core/random_source.h"
#include "fight/fight_bout.h"
#include "fight/fight_stepping.h"
#include "fight/fight_story.h"
#include "fight/frame_step.h"
#include "fight/layer.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace nivola::fight {
namespace {

using Kind = Move::Kind;

// Enough draws that a choice left open among four endings can be expected to show every one of
// them.
constexpr int seeds = 400;
// No story plays longer than this, and no brace waits longer for its ball.
constexpr double longestStory = 60;
constexpr double longestBrace = 3;

// Gives the four builders one signature, so that the tests can loop over them. Where choosesEnding
// is false, the builder takes no last ending and the story must carry none.
struct Variant {
    const char* name;
    std::function<void(Story&, int, std::optional<Ending>, RandomSource&)> build;
    bool choosesEnding;
};

// The order counts: the test for exchanges takes the long story as variants[1].
const std::vector<Variant> variants{
    {"quick", buildQuick, true},
    {"long", buildLong, true},
    {"both", [](Story& s, int k, std::optional<Ending>, RandomSource& r) { buildBoth(s, k, r); }, false},
    {"backstab", [](Story& s, int k, std::optional<Ending>, RandomSource& r) { buildBackstab(s, k, r); }, false},
};

// A story on a stage of `width` points, as a bout starts it.
Story written(
    const Variant& variant, RandomSource& random, std::optional<Ending> lastEnding = std::nullopt, double width = 720)
{
    Story story;
    story.minX = 600;
    story.maxX = 600 + width;
    story.scale = 22.0 / 29.0;
    const double middle = story.minX + width / 2;
    // The fighters stand 100 pt either side of the middle, or closer on a narrow stage: 860 and
    // 1060 at a width of 720, but 667.5 and 832.5 at 300.
    const double half = std::min(100.0, 0.275 * width);
    story.at = {middle - half, middle + half};
    // Each comes from 120 pt further out, held 24 pt inside the ends: 740 and 1180 at a width of
    // 720, while at 300 the limits apply and give 624 and 876.
    story.spawn = {std::max(story.minX + 24, story.at[0] - 120), std::min(story.maxX - 24, story.at[1] + 120)};
    // The entrance and the variant draw from the same source, so changing their order would change
    // the story of every seed.
    addEntrance(story, random);
    variant.build(story, pick(random, 2), lastEnding, random);
    return story;
}

// Tries each fighter as the thrower. The act must be exactly scoop, wind-up and release against a
// single brace; a throw at the head does not count, so a story whose only throw is a head hit has
// no exchange.
bool isExchange(const Act& act)
{
    for (int who = 0; who < 2; ++who) {
        const Moves& thrower = act[std::size_t(who)];
        const Moves& target = act[std::size_t(1 - who)];
        const bool throws = thrower.size() == 3 && thrower[0].kind == Kind::scoop && thrower[1].kind == Kind::windUp
            && thrower[2].kind == Kind::release && thrower[2].aim != Aim::head;
        if (throws && target.size() == 1 && target[0].kind == Kind::brace)
            return true;
    }
    return false;
}

TEST(FightStories, EveryLongStoryHasAnExchangeOfThrows)
{
    for (int seed = 0; seed < seeds; ++seed) {
        SeededRandom random(seed);
        const Story story = written(variants[1], random);
        EXPECT_TRUE(std::any_of(story.acts.begin(), story.acts.end(), isExchange)) << "seed " << seed;
    }
}

TEST(FightStories, TheLastEndingNeverComesAgainAndWithoutOneEveryEndingCan)
{
    const std::vector<std::optional<Ending>> lasts{
        std::nullopt, Ending::flee, Ending::dance, Ending::stealHat, Ending::mourn};
    for (const Variant& variant : variants) {
        for (const std::optional<Ending>& last : lasts) {
            SCOPED_TRACE(variant.name);
            std::set<Ending> seen;
            for (int seed = 0; seed < seeds; ++seed) {
                SeededRandom random(seed);
                const Story story = written(variant, random, last);
                if (!variant.choosesEnding) {
                    EXPECT_FALSE(story.ending.has_value());
                    continue;
                }
                ASSERT_TRUE(story.ending.has_value());
                EXPECT_NE(story.ending, last);
                seen.insert(*story.ending);
            }
            if (variant.choosesEnding) {
                // Over all the seeds, each ending still allowed must have turned up: four without
                // a last ending, three when one is barred.
                EXPECT_EQ(seen.size(), last ? 3u : 4u);
            }
        }
    }
}

// Walks, stumbles and walls stay on the stage, 24 pt inside its ends where they are kept in,
// even on a stage narrower than the fighters' moves.
TEST(FightStories, EveryMoveStaysOnTheStage)
{
    // At 300 pt the moves may only reach from 624 to 876, which puts the limits to the test.
    for (const double width : {720.0, 300.0}) {
        for (const Variant& variant : variants) {
            for (int seed = 0; seed < seeds; ++seed) {
                SeededRandom random(seed);
                const Story story = written(variant, random, std::nullopt, width);
                for (const Act& act : story.acts) {
                    for (const Moves& moves : act) {
                        for (const Move& move : moves) {
                            if (move.kind == Kind::walk || move.kind == Kind::stumble || move.kind == Kind::build) {
                                EXPECT_GE(move.to, story.minX + 24 - 1e-9) << variant.name << " seed " << seed;
                                EXPECT_LE(move.to, story.maxX - 24 + 1e-9) << variant.name << " seed " << seed;
                            }
                        }
                    }
                }
            }
        }
    }
}

// Played frame by frame, every story ends in time, every brace meets its ball, and a crumbled
// fighter stays a mound.
TEST(FightStories, EveryBoutEndsInTimeAndEveryBraceEnds)
{
    for (const Variant& variant : variants) {
        for (int seed = 0; seed < seeds; ++seed) {
            SCOPED_TRACE(testing::Message() << variant.name << " seed " << seed);
            SeededRandom random(seed);
            Bout bout({0, 0, 1920, 1080}, false, written(variant, random), random);
            // Seconds each fighter has been bracing without a break. The count falls to 0 on a
            // frame that finds him at another move or at none.
            std::array<double, 2> bracing{};
            // The age limit lets a story that never ends fail the check below instead of hanging
            // the test.
            while (!bout.endedAt && bout.age < longestStory) {
                advance(bout, frameStep, random);
                // The effects are not looked at here, so they are dropped each frame rather than
                // left to pile up.
                bout.effects.clear();
                for (std::size_t i = 0; i < 2; ++i) {
                    const Move* move = bout.men[i].move();
                    bracing[i] = move && move->kind == Kind::brace ? bracing[i] + frameStep : 0;
                    ASSERT_LT(bracing[i], longestBrace);
                }
            }
            ASSERT_TRUE(bout.endedAt.has_value());
            const int crumbled = int(std::count_if(
                bout.men.begin(), bout.men.end(), [](const Fighter& man) { return man.pileAt.has_value(); }));
            EXPECT_EQ(crumbled, variant.name == std::string("both") ? 2 : 1);
            EXPECT_TRUE(std::all_of(bout.men.begin(), bout.men.end(), [](const Fighter& man) { return man.gone; }))
                << "the winner dives away";
        }
    }
}

} // namespace
} // namespace nivola::fight
