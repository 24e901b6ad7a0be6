/*
 * Drives the yeti through whole visits against a fake desktop of snowmen. A test arranges stacks,
 * a held ball or train riders in FakeSnowmen, sends the yeti or starts a chase, and steps frames;
 * the yeti reads the fake and calls melt() on it when it grabs. The outcome is read from the run,
 * the prey, the shots, the recorded events and the list of melted ids. Both the fake and Visitors
 * keep state between frames, so changes to the stacks made in mid-visit are part of what is
 * tested.
 */
#include "core/settings_mirrors.h"
#include "desk/snowball_panel.h"
#include "visitors/desk_snowmen.h"
#include "visitors/layer.h"
#include "visitors/visitor_services.h"
#include "visitors/visitors.h"
#include "visitors/yeti/yeti_panel.h"
#include "weather/snowball_feed.h"

#include <gtest/gtest.h>

namespace nivola::visitors {
namespace {

using namespace Qt::StringLiterals;

// Snowmen the test stands on the desktop; a melt takes the stack away.
class FakeSnowmen final : public DeskSnowmen {
public:
    std::vector<Stack> stacks() const override { return standing; }
    std::optional<int> dragged() const override { return held; }
    int ballCount() const override { return 0; }
    std::optional<SentSnowman> travelling(int /*bottomId*/) const override { return std::nullopt; }
    bool hasRoom(std::size_t /*balls*/) const override { return false; }
    bool arrive(const SentSnowman& /*snowman*/, double /*x*/, const QRectF& /*screen*/) override { return false; }
    void setPicker(std::function<bool(int)> /*picker*/) override { }
    std::vector<Ball> riders() const override { return aboard; }
    void board(int /*bottomId*/, std::optional<Vec2d> /*carryPoint*/) override { }
    void load(const SentSnowman& /*snowman*/, Vec2d /*carryPoint*/) override { }
    void ride(Vec2d /*carryPoint*/) override { }
    void dropRiders() override { aboard.clear(); }
    void raise(int /*bottomId*/) override { }
    // Every id is recorded, even one that matches nothing, and the whole stack holding it goes:
    // melt(10) on a snowman with the balls 10, 11 and 12 removes all three.
    void melt(int ballId) override
    {
        melted.push_back(ballId);
        std::erase_if(standing, [ballId](const Stack& stack) {
            return std::any_of(
                stack.balls.begin(), stack.balls.end(), [ballId](const Ball& ball) { return ball.id == ballId; });
        });
    }

    // Takes three consecutive ids beginning at firstId, so the snowmen of one test need first ids
    // at least three apart. The bottom ball comes first, and y grows upwards: the centres are at
    // 25, 62 and 88.
    static Stack snowman(int firstId, double x, bool onFloor = true)
    {
        Stack stack;
        stack.onFloor = onFloor;
        stack.balls = {{firstId, {x, 25}, 24}, {firstId + 1, {x, 62}, 18}, {firstId + 2, {x, 88}, 12}};
        return stack;
    }

    // The order matters: the yeti picks the first snowman in this list, not the nearest.
    std::vector<Stack> standing;
    std::vector<Ball> aboard; // riding the train
    // The id of a single ball, which may be any ball of a stack.
    std::optional<int> held;
    std::vector<int> melted;
};

class VisitorsYetiTest : public VisitorsSceneTest {
protected:
    VisitorsYetiTest() { currentVisitorsAway = VisitorSet{}; }
    Visitors& stepped() override { return visitors; }
    qsizetype count(const QString& name) const { return m_events.names().count(name); }

    FakeSnowmen m_snowmen;
    // The services hold a pointer to m_snowmen, so it has to be declared before `visitors` and so
    // outlive it.
    Visitors visitors{[this] {
        auto services = VisitorsSceneTest::services();
        services.snowmen = &m_snowmen;
        return services;
    }()};
};

TEST_F(VisitorsYetiTest, ASentYetiGoesForTheFirstSnowmanAndKeepsItsPreyForTheVisit)
{
    // The stack in front has just one ball and must be passed over, so the snowman at 1500 is the
    // prey although another is listed after it.
    m_snowmen.standing = {{{{1, {300, 12}, 12}}}, FakeSnowmen::snowman(10, 1500), FakeSnowmen::snowman(20, 700)};
    startVisitors(visitors, m_clock.now());
    visitors.yeti().send();
    EXPECT_EQ(count(u"yeti visit"_s), 1);
    step();
    ASSERT_TRUE(visitors.yeti().model()->run());
    EXPECT_EQ(visitors.yeti().prey(), (std::set<int>{10, 11, 12})) << "the first snowman, not the single ball";
    ASSERT_TRUE(visitors.yeti().panel());
    EXPECT_TRUE(visitors.yeti().panel()->visible());

    // Another snowman made first now does not turn it during the visit.
    m_snowmen.standing.insert(m_snowmen.standing.begin(), FakeSnowmen::snowman(30, 200));
    ASSERT_TRUE(stepUntil([this] { return !m_snowmen.melted.empty(); }));
    EXPECT_EQ(m_snowmen.melted, std::vector<int>{10}) << "grabbed: the snowman melts by its bottom ball";
    ASSERT_TRUE(stepUntil([this] { return !visitors.yeti().model()->run(); }));
    EXPECT_FALSE(visitors.yeti().panel()->visible());
    // The prey is chosen anew while stepping, so one more frame after the visit lets the snowman
    // inserted at the front take over.
    step();
    EXPECT_EQ(visitors.yeti().prey(), (std::set<int>{30, 31, 32})) << "between visits it follows the first snowman";
}

TEST_F(VisitorsYetiTest, SentWithNothingStandingTheYetiComesAndGoesAndSmashesNoLaterSnowman)
{
    startVisitors(visitors, m_clock.now());
    visitors.yeti().send();
    EXPECT_EQ(count(u"yeti visit"_s), 1);
    step();
    ASSERT_TRUE(visitors.yeti().model()->run()) << "it comes without a snowman";
    ASSERT_TRUE(visitors.yeti().panel());
    EXPECT_TRUE(visitors.yeti().panel()->visible());
    // The time limit is part of the check: with nothing to grab the visit must still end by itself
    // within 30 seconds.
    ASSERT_TRUE(stepUntil([this] { return !visitors.yeti().model()->run(); }, 30));
    EXPECT_FALSE(visitors.yeti().panel()->visible());

    // A snowman made afterwards stands: the visit it was sent for is over.
    m_snowmen.standing = {FakeSnowmen::snowman(10, 900)};
    // Many frames pass with a snowman in reach, so a sending left over from the finished visit
    // would show as a new run or a melt.
    for (int i = 0; i < 600; ++i)
        step();
    EXPECT_FALSE(visitors.yeti().model()->run());
    EXPECT_TRUE(m_snowmen.melted.empty());
}

TEST_F(VisitorsYetiTest, ADraggedPreyIsHeldAndAnotherDraggedSnowmanIsIgnored)
{
    // Only the second snowman is held and off the floor, so the first stays the prey and is
    // approached as usual.
    m_snowmen.standing = {FakeSnowmen::snowman(10, 1500), FakeSnowmen::snowman(20, 700, false)};
    m_snowmen.held = 20;
    startVisitors(visitors, m_clock.now());
    visitors.yeti().send();
    step();
    ASSERT_TRUE(visitors.yeti().model()->run());
    EXPECT_EQ(visitors.yeti().model()->run()->way, 1) << "for the snowman on the right, to grab it";

    // Its prey picked up: it comes from the near side, keeps away and throws instead of grabbing.
    stopVisitors(visitors);
    startVisitors(visitors, m_clock.now());
    // 11 is the middle ball of the snowman 10 to 12: holding any of its balls counts as holding
    // the prey, not just the bottom one.
    m_snowmen.held = 11;
    m_snowmen.standing[0].onFloor = false;
    visitors.yeti().send();
    step();
    ASSERT_TRUE(visitors.yeti().model()->run());
    EXPECT_EQ(visitors.yeti().model()->run()->way, -1);
    bool dashed = false;
    // Starts far above any real distance, so the check below fails if the yeti never reaches its
    // waiting phase.
    double closest = 1e9;
    stepUntil([&] {
        const auto& run = visitors.yeti().model()->run();
        if (run) {
            dashed = dashed || run->phase == Yeti::Phase::dashing;
            // Only the waiting phase counts, as the yeti is further off while it comes and goes.
            // 1500 is the x of the held snowman.
            if (run->phase == Yeti::Phase::waiting)
                closest = std::min(closest, std::abs(run->x - 1500));
        }
        return !run;
    });
    EXPECT_FALSE(dashed);
    // It stands about 240 points from the snowman, to within 5.
    EXPECT_NEAR(closest, 240, 5);
}

TEST_F(VisitorsYetiTest, AThrownBallKnocksTheYetiDownAndClosesItsSnowballs)
{
    m_snowmen.standing = {FakeSnowmen::snowman(10, 1500)};
    m_snowmen.held = 10; // it throws
    m_snowmen.standing[0].onFloor = false;
    startVisitors(visitors, m_clock.now());
    visitors.yeti().send();
    ASSERT_TRUE(stepUntil([this] { return !visitors.yeti().shots().empty(); }));
    // A copy, because the hit changes the model's run; all three throws are then aimed from the
    // same position.
    const Yeti::Run run = *visitors.yeti().model()->run();
    EXPECT_FALSE(hitVisitors(visitors, {{run.x, run.bottom + 100}, 10, {}})) << "over its head";
    EXPECT_TRUE(hitVisitors(visitors, {{run.x, run.bottom + 24}, 10, {}}));
    // The hit clears the snowballs at once, with no frame stepped in between.
    EXPECT_TRUE(visitors.yeti().shots().empty());
    ASSERT_EQ(count(u"yeti hit by snowball"_s), 1);
    EXPECT_EQ(m_events.events.back().properties[u"after"_s], u"snowman"_s);
    EXPECT_FALSE(hitVisitors(visitors, {{run.x, run.bottom + 24}, 10, {}})) << "once a visit";
}

TEST_F(VisitorsYetiTest, PauseOrdersTheYetiOutAndStopForgetsTheSending)
{
    m_snowmen.standing = {FakeSnowmen::snowman(10, 1500)};
    startVisitors(visitors, m_clock.now());
    visitors.yeti().send();
    step();
    ASSERT_TRUE(visitors.yeti().panel()->visible());
    m_attention.holdFocus();
    pauseVisitors(visitors, m_clock.now());
    EXPECT_FALSE(visitors.yeti().model()->run());
    EXPECT_FALSE(visitors.yeti().panel()->visible());
    m_attention.releaseFocus();
    resumeVisitors(visitors, m_clock.now());
    // No frame follows this sending, so it is still pending when the world stops, and the stop has
    // to clear it.
    visitors.yeti().send();
    stopVisitors(visitors);
    EXPECT_FALSE(visitors.yeti().model()->sent);
}

// The user's snowman leaves on the train: the yeti runs after the riders, never striking them,
// a hit then reports "train", and the chase ends with the visit once nobody rides any more.
TEST_F(VisitorsYetiTest, TheYetiChasesTheTrainUntilNobodyRides)
{
    m_snowmen.standing = {FakeSnowmen::snowman(10, 1500)};
    // The riders' ids differ from those of the standing snowman, so a melt of either could be told
    // apart.
    m_snowmen.aboard = {{20, {600, 30}, 24}, {21, {600, 67}, 18}};
    startVisitors(visitors, m_clock.now());
    visitors.yeti().chaseTrain();
    EXPECT_TRUE(visitors.yeti().chasing());
    EXPECT_EQ(count(u"yeti visit"_s), 1);
    EXPECT_EQ(count(u"yeti chased the train"_s), 1);
    step();
    ASSERT_TRUE(visitors.yeti().model()->run());
    // A call during a visit is ignored: it neither restarts the chase nor records a second event.
    visitors.yeti().chaseTrain();
    EXPECT_EQ(count(u"yeti chased the train"_s), 1) << "not while a visit is under way";

    // The riders move on with the wagon; the snowman standing aside is left alone.
    for (int i = 0; i < 240; ++i) {
        // 240 frames of 2 points carry the riders from 600 to 1080, so the yeti has a moving
        // target all the while.
        for (DeskSnowmen::Ball& ball : m_snowmen.aboard)
            ball.center.x += 2;
        step();
    }
    EXPECT_TRUE(m_snowmen.melted.empty());
    EXPECT_TRUE(visitors.yeti().chasing());
    const Yeti::Run run = *visitors.yeti().model()->run();
    EXPECT_TRUE(hitVisitors(visitors, {{run.x, run.bottom + 24}, 10, {}}));
    EXPECT_EQ(m_events.events.back().properties[u"after"_s], u"train"_s);

    // Emptying the riders is the only signal given; the yeti has to notice it while stepping and
    // end both the chase and the run.
    m_snowmen.dropRiders();
    ASSERT_TRUE(stepUntil([this] { return !visitors.yeti().chasing(); }));
    EXPECT_FALSE(visitors.yeti().model()->run());
    EXPECT_TRUE(m_snowmen.melted.empty());
}

} // namespace
} // namespace nivola::visitors
