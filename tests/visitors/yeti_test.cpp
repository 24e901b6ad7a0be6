/*
 * Runs the yeti's behaviour without a window, one frame at a time on a made-up clock and with
 * fixed random numbers, so that distances, times and orders can be checked exactly or closely. A
 * visit starts when a step finds the sending set or the countdown spent; from there the model
 * moves through its phases until its run is gone. The fixture's step() drives it and notes the
 * course in phases and strikes, which the tests compare with the expected one. Thrown balls are
 * kept beside the run, and their bursts arrive in the feed.
 */
#include "core/settings_mirrors.h"
#include "support/fixed_random.h"
#include "visitors/layer.h"
#include "visitors/visit_screens.h"
#include "visitors/yeti/yeti.h"
#include "weather/snowball_feed.h"

#include <gtest/gtest.h>

namespace nivola::visitors {
namespace {

using Kind = YetiPose::Kind;

// A snowman of three balls standing on the ground at x.
std::vector<Yeti::Target> snowmanAt(double x)
{
    // Bottom ball first. The lowest spans 1 to 49 in height and the next begins at 44, so the
    // balls sink into each other a little.
    return {{{x, 25}, 24}, {{x, 62}, 18}, {{x, 88}, 12}};
}

class YetiTest : public ::testing::Test {
protected:
    using Phase = Yeti::Phase;

    // The set of visitors kept away is global and outlives the fixture, so it is emptied before
    // and after each test; otherwise one test could keep the yeti of the next from coming.
    YetiTest() { currentVisitorsAway = VisitorSet{}; }
    ~YetiTest() override { currentVisitorsAway = VisitorSet{}; }

    // Advances the clock before the model, so now is the very time the model has just seen and
    // tests may compare run times with it. A phase is noted only when it differs from the last
    // one, which makes phases a list of changes rather than of frames. Returns true on a frame in
    // which the target was struck.
    bool step(const std::optional<std::vector<Yeti::Target>>& targets, Yeti::Switches switches = {})
    {
        now += frame;
        const bool struck = yeti.step(screens, targets, switches, now, frame);
        if (const auto& run = yeti.run()) {
            if (phases.empty() || phases.back() != run->phase)
                phases.push_back(run->phase);
        }
        strikes += struck ? 1 : 0;
        return struck;
    }
    // Frames until the visit is over or `seconds` passed; the targets from `targets(now)`.
    template <typename Targets>
    void visit(Targets targets, Yeti::Switches switches, double seconds = 30)
    {
        // The visit has to begin on the first step: with nothing sent or due there is neither a
        // run nor a ball in the air, and the loop ends after one frame. A ball still flying keeps
        // the loop going even when the run is over.
        for (int i = 0; i < int(seconds / frame); ++i) {
            step(targets(now), switches);
            if (!yeti.run() && yeti.flying().empty())
                return;
        }
    }
    void visit(const std::vector<Yeti::Target>& targets, Yeti::Switches switches, double seconds = 30)
    {
        visit([&targets](double) { return targets; }, switches, seconds);
    }

    std::vector<VisitScreen> screens{shown(main)};
    test::FixedRandom random;
    SnowballFeed feed;
    // Built from feed and random, so those two have to stay above it.
    Yeti yeti{{feed, random}};
    double now = 100;
    std::vector<Phase> phases;
    int strikes = 0;
};

TEST_F(YetiTest, ItEntersFromTheFarSideToGrabAndTheNearSideToThrow)
{
    struct Case {
        const char* name = "";
        double targetX = 0;
        Yeti::Switches switches;
        double way = 1; // +1: from the left edge
    };
    // The screen's middle is at 960. A target at 1500 is grabbed from the left edge but thrown at
    // from the right one. Being held turns a grab to the throwing side, so 400 is met from the
    // left; a chase keeps the side of a grab.
    const Case cases[] = {
        {"grab, right of the middle", 1500, {.grab = true}, 1},
        {"grab, left of the middle", 400, {.grab = true}, -1},
        {"throw, right of the middle", 1500, {}, -1},
        {"throw, left of the middle", 400, {}, 1},
        {"held, left of the middle", 400, {.grab = true, .held = true}, 1},
        {"chase, right of the middle", 1500, {.grab = true, .chase = true}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        yeti.stop();
        yeti.sent = true;
        step(snowmanAt(c.targetX), c.switches);
        ASSERT_TRUE(yeti.run());
        EXPECT_EQ(yeti.run()->way, c.way);
        const double edge = c.way > 0 ? 0 : 1920;
        EXPECT_EQ(yeti.run()->edge, edge);
        EXPECT_NEAR(yeti.run()->x, edge - 60 * c.way + 430 * frame * c.way, 1e-9) << "60 pt outside, then in";
        EXPECT_EQ(yeti.run()->bottom, 1);
        EXPECT_TRUE(yeti.run()->sent);
        EXPECT_FALSE(yeti.sent) << "taken over by the run";
    }
}

TEST_F(YetiTest, NaturalVisitsWaitForTheCountdownAndComeOnlyWhenNotKeptAway)
{
    const auto targets = snowmanAt(900);
    yeti.resume();
    // The expected plans are the middles of their ranges: (900 + 2400) / 2 = 1650 s here, and
    // (3600 + 10800) / 2 = 7200 s for the next natural visit below.
    EXPECT_EQ(yeti.left, 1650) << "15 to 40 minutes after the world resumes";
    yeti.left = 1;
    step(std::nullopt);
    EXPECT_EQ(yeti.left, 1) << "no countdown without targets";
    step(std::vector<Yeti::Target>{});
    EXPECT_EQ(yeti.left, 1) << "empty targets are none";
    for (int i = 0; i < 59; ++i)
        step(targets);
    EXPECT_FALSE(yeti.run());
    currentVisitorsAway = VisitorSet{Visitor::yeti};
    step(targets);
    step(targets);
    EXPECT_FALSE(yeti.run()) << "kept away";
    yeti.sent = true;
    step(targets);
    ASSERT_TRUE(yeti.run()) << "a sent visit comes even so";

    // A sent visit leaves the countdown as it was; a natural one plans the next 1 to 3 hours away.
    const double before = yeti.left;
    visit(targets, {.grab = true});
    EXPECT_EQ(yeti.left, before);
    currentVisitorsAway = VisitorSet{};
    yeti.left = 0;
    visit(targets, {.grab = true});
    EXPECT_EQ(yeti.left, 7200);
}

TEST_F(YetiTest, SentWithNothingToGoForItComesLooksAboutAndLeaves)
{
    yeti.sent = true;
    step(std::nullopt);
    ASSERT_TRUE(yeti.run()) << "it comes at once";
    EXPECT_FALSE(yeti.sent) << "the sending is spent on this visit";
    EXPECT_TRUE(yeti.run()->sent);
    double furthest = 0;
    bool shrugged = false;
    for (int i = 0; i < int(30 / frame) && yeti.run(); ++i) {
        // The pose is read before the step, while the run surely exists; this reference must not
        // be used after step(), which may end the run.
        const Yeti::Run& run = *yeti.run();
        furthest = std::max(furthest, std::abs(run.x - run.edge));
        shrugged = shrugged || Yeti::pose(run, now).kind == Kind::shrug;
        step(std::nullopt);
    }
    EXPECT_FALSE(yeti.run()) << "it left";
    EXPECT_EQ(phases,
        (std::vector<Phase>{
            Phase::entering, Phase::peeking, Phase::walking, Phase::peeking, Phase::reacting, Phase::leaving}));
    EXPECT_GT(furthest, Yeti::inside + 90) << "it came onto the screen";
    EXPECT_TRUE(shrugged);
    EXPECT_EQ(yeti.left, Yeti::never) << "a sent visit leaves the countdown as it was";

    // With no screen shown the sending lapses: a snowman made later is not visited for it.
    screens = {VisitScreen{{main, main}, false, std::nullopt}};
    yeti.sent = true;
    step(std::nullopt);
    EXPECT_FALSE(yeti.run());
    EXPECT_FALSE(yeti.sent);
    screens = {shown(main)};
    step(snowmanAt(900));
    EXPECT_FALSE(yeti.run());
}

TEST_F(YetiTest, AGrabDashesInStealsTheTargetCheersAndRunsOffWithTheCarrot)
{
    yeti.sent = true;
    visit(snowmanAt(1500), {.grab = true});
    EXPECT_EQ(phases, (std::vector{Phase::entering, Phase::peeking, Phase::dashing, Phase::reacting, Phase::leaving}));
    EXPECT_EQ(strikes, 1) << "the grab";
    EXPECT_FALSE(yeti.run());
    EXPECT_FALSE(yeti.frame()) << "the panel is ordered out";
}

TEST_F(YetiTest, AThrowingYetiLobsOverTheHeadThenHitsTheMiddleBall)
{
    yeti.sent = true;
    const auto targets = snowmanAt(1500);
    std::optional<double> peakX;
    double lastVy = 0;
    std::vector<std::uint64_t> seeds;
    for (int i = 0; i < int(20 / frame) && (yeti.run() || !yeti.flying().empty() || i == 0); ++i) {
        step(targets);
        for (const Yeti::Shot& shot : yeti.flying()) {
            if (seeds.empty() || seeds.back() != shot.seed)
                seeds.push_back(shot.seed);
        }
        // Only the first ball is followed. Its peak is taken on the first frame where its upward
        // speed is no longer positive, hence the 8 pt of leeway around 1500.
        if (seeds.size() == 1 && !yeti.flying().empty()) {
            const Yeti::Shot& shot = yeti.flying().front();
            if (lastVy > 0 && shot.velocity.y <= 0)
                peakX = shot.center.x;
            lastVy = shot.velocity.y;
        }
    }
    ASSERT_TRUE(peakX);
    EXPECT_NEAR(*peakX, 1500, 8) << "the lob is over the head at its peak";
    // Ball n is numbered n * 2654435761 + 11. The second product, 5308871522, no longer fits 32
    // bits, so the sum has to be done in 64.
    EXPECT_EQ(seeds, (std::vector<std::uint64_t>{2654435761ULL + 11, 2 * 2654435761ULL + 11})) << "the balls' numbers";
    EXPECT_EQ(phases,
        (std::vector{Phase::entering, Phase::peeking, Phase::walking, Phase::scooping, Phase::aiming, Phase::waiting,
            Phase::scooping, Phase::aiming, Phase::waiting, Phase::reacting, Phase::leaving}));
    EXPECT_EQ(strikes, 1) << "the second ball met the snowman";
    const std::vector<SnowBurst> bursts = feed.takeBursts(main);
    ASSERT_EQ(bursts.size(), 2U) << "one on the ground, one on the snowman";
    EXPECT_EQ(bursts[1].area, 160);
    EXPECT_NEAR(bursts[1].point.x, 1500, 30);
}

TEST_F(YetiTest, HeldItKeepsAwayAndThrowsTwiceWithoutGrabbing)
{
    // A snowman held up high, near the left edge: out of reach of the throws.
    std::vector<Yeti::Target> held{{{100, 900}, 24}, {{100, 937}, 18}, {{100, 963}, 12}};
    yeti.sent = true;
    double closest = 1e9;
    for (int i = 0; i < int(30 / frame); ++i) {
        // The grab switch is set as well, but held overrules it: two throws and no dash are
        // expected.
        step(held, {.grab = true, .held = true});
        if (!yeti.run())
            break;
        if (yeti.run()->phase == Phase::waiting || yeti.run()->phase == Phase::scooping)
            closest = std::min(closest, yeti.run()->x);
    }
    EXPECT_EQ(strikes, 1) << "the aimed throw meets it";
    EXPECT_EQ(std::count(phases.begin(), phases.end(), Phase::aiming), 2);
    EXPECT_EQ(std::count(phases.begin(), phases.end(), Phase::dashing), 0);
    EXPECT_GE(closest, 46) << "never closer than 46 pt to the edge";
    EXPECT_EQ(phases.back(), Phase::leaving);
}

TEST_F(YetiTest, AChaseRunsAlongsideAndLandsEveryLaterThrowShortOnTheScreenBottom)
{
    // The snowman at 1000 stands over the dock, which spans 600 to 1320. A ball that stopped on
    // top of the dock would burst near 70, so the limit of 9 below tells the two landings apart.
    screens = {shown(main, VisitScreen::Dock{600, 1320, 70})};
    const auto targets = snowmanAt(1000);
    yeti.sent = true;
    std::vector<Vec2d> landed;
    std::size_t flying = 0;
    for (int i = 0; i < int(30 / frame); ++i) {
        step(targets, {.grab = true, .chase = true});
        flying = std::max(flying, yeti.flying().size());
        for (const SnowBurst& burst : feed.takeBursts(main))
            landed.push_back({burst.point.x, burst.point.y});
        if (!yeti.run() && yeti.flying().empty())
            break;
    }
    EXPECT_EQ(strikes, 0) << "no snowball hits while chasing";
    EXPECT_NE(std::find(phases.begin(), phases.end(), Phase::dashing), phases.end());
    ASSERT_EQ(landed.size(), 2U);
    // The later throw is aimed 18 + 14 short of the middle ball and falls on past its height a
    // little; both land on the bottom though the dock lies under them.
    EXPECT_LT(landed[1].x, 1000);
    // 1000 is right of the middle, so a chase comes from the left and short means a smaller x: the
    // aim is 1000 - 18 - 14 = 968, and the ball has to land between that and 1000.
    EXPECT_GT(landed[1].x, 1000 - 32);
    for (const Vec2d& point : landed)
        EXPECT_LE(point.y, 9);
    EXPECT_FALSE(yeti.run());
}

TEST_F(YetiTest, TheAxeStrikesThreeTimesThenCheers)
{
    yeti.sent = true;
    const std::vector<Yeti::Target> tree{{{1500, 40}, 30}};
    bool axe = false;
    for (int i = 0; i < int(30 / frame); ++i) {
        step(tree, {.grab = true, .chop = true});
        if (!yeti.run())
            break;
        axe = axe || yeti.run()->axe;
        if (yeti.run()->phase == Phase::resting) {
            // For 0.3 s after each stroke the swing is still shown; then the rest looks like a
            // shrug.
            EXPECT_EQ(yeti.frame()->pose.kind, now - yeti.run()->threwAt < 0.3 ? Kind::fling : Kind::shrug);
        }
    }
    EXPECT_TRUE(axe);
    EXPECT_EQ(strikes, 3);
    EXPECT_EQ(phases,
        (std::vector{Phase::entering, Phase::peeking, Phase::dashing, Phase::windingUp, Phase::resting,
            Phase::windingUp, Phase::resting, Phase::windingUp, Phase::reacting, Phase::leaving}));
}

TEST_F(YetiTest, AHitKnocksItDownOnceClosesItsShotsAndEndsTheVisit)
{
    yeti.sent = true;
    const auto targets = snowmanAt(1500);
    while (yeti.flying().empty())
        step(targets);
    const Yeti::Run run = *yeti.run();
    // The body's middle lies 24 above its foot line. A ball of radius 10 misses at 36 and hits at
    // 35, so the body reaches at least 25 and less than 26.
    const Vec2d body{run.x, run.bottom + 24};
    EXPECT_FALSE(yeti.hit(body + Vec2d{0, 36}, 10, now)) << "a miss";
    EXPECT_TRUE(yeti.hit(body + Vec2d{0, 35}, 10, now));
    EXPECT_TRUE(yeti.flying().empty());
    EXPECT_EQ(yeti.run()->phase, Phase::down);
    EXPECT_FALSE(yeti.hit(body, 10, now)) << "a second ball passes through";
    const double hitAt = now;
    while (yeti.run()) {
        step(targets);
        if (yeti.run()) {
            EXPECT_EQ(yeti.frame()->pose, (YetiPose{Kind::hurt, now - hitAt}));
        }
    }
    EXPECT_NEAR(now - hitAt, 2.4, frame + 1e-9);
    EXPECT_EQ(strikes, 0);
}

TEST_F(YetiTest, ATargetLeavingTheScreenMakesItShrugAndLeave)
{
    yeti.sent = true;
    // The clock starts at 100, so for about the first second the target is at 1500; then it jumps
    // to 1970, 50 pt past the right edge at 1920.
    visit([](double time) { return snowmanAt(time < 101 ? 1500 : 1970); }, {.grab = true});
    // Asserted first, as size() - 2 would wrap round on a list of fewer than two and read outside
    // it.
    ASSERT_GE(phases.size(), 3U);
    EXPECT_EQ(phases[phases.size() - 2], Phase::reacting);
    EXPECT_EQ(phases.back(), Phase::leaving);
    EXPECT_EQ(strikes, 0);
}

TEST_F(YetiTest, PauseEndsTheVisitAndKeepsOrPlansTheCountdown)
{
    struct Case {
        const char* name;
        bool visiting;
        bool sent;
        double left; // after the pause
    };
    for (const Case& c : {Case{"idle", false, false, 500}, Case{"natural visit", true, false, 7200},
             Case{"sent visit", true, true, 500}}) {
        SCOPED_TRACE(c.name);
        yeti.stop();
        yeti.left = c.visiting && !c.sent ? 0 : 500;
        yeti.sent = c.visiting && c.sent;
        if (c.visiting) {
            step(snowmanAt(900));
            ASSERT_TRUE(yeti.run());
            // Set once the run is on, so that 500 after the pause means the countdown was kept and
            // 7200 means it was newly planned.
            yeti.left = 500;
        }
        yeti.pause();
        EXPECT_FALSE(yeti.run());
        EXPECT_EQ(yeti.left, c.left);
        yeti.pause();
        EXPECT_EQ(yeti.left, c.left) << "a second pause changes nothing";
        yeti.resume();
        EXPECT_EQ(yeti.left, c.left) << "a paused yeti keeps its countdown";
        EXPECT_FALSE(yeti.paused());
    }
}

TEST_F(YetiTest, PosesFollowThePhase)
{
    Yeti::Run run;
    // Asked at 10, the run is 1 s old and has 0.3 s to go. Peeking counts the time since it began,
    // giving 1; aiming counts towards the end, giving 1 - 0.3 / 0.32 = 0.0625.
    run.began = 9;
    run.until = 10.3;
    struct Case {
        Phase phase = Phase::entering;
        YetiPose pose;
    };
    const Case cases[] = {
        {Phase::peeking, {Kind::peek, 1}},
        {Phase::scooping, {Kind::scoop, 0.5}},
        {Phase::aiming, {Kind::raise, 1 - 0.3 / 0.32}},
        {Phase::windingUp, {Kind::raise, 0.4}},
        {Phase::waiting, {Kind::stand}},
        {Phase::resting, {Kind::shrug}},
        {Phase::down, {Kind::hurt, 0}},
        {Phase::dashing, {Kind::walk}},
    };
    for (const Case& c : cases) {
        run.phase = c.phase;
        const YetiPose pose = Yeti::pose(run, 10);
        EXPECT_EQ(pose.kind, c.pose.kind) << int(c.phase);
        EXPECT_NEAR(pose.value, c.pose.value, 1e-9) << int(c.phase);
    }
    // From here on fields are added to the same run, so each check shows the newer one winning: a
    // throw 0.2 s ago hides the cheer, and a hit 0.5 s ago hides the throw.
    run.phase = Phase::reacting;
    run.cheer = true;
    EXPECT_EQ(Yeti::pose(run, 10).kind, Kind::cheer);
    run.threwAt = 9.8;
    EXPECT_EQ(Yeti::pose(run, 10), (YetiPose{Kind::fling, 10 - 9.8})) << "just after a throw or a stroke";
    run.hurtAt = 9.5;
    EXPECT_EQ(Yeti::pose(run, 10), (YetiPose{Kind::hurt, 0.5})) << "the hit above all";
}

} // namespace
} // namespace nivola::visitors
