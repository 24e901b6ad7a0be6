/*
 * Checks when the elves' scene may begin and what it passes on to the rest of the visitors. The
 * gate is tested alone as a table of values; the scene tests drive a whole Visitors object frame
 * by frame with step() and stepUntil(). The fixture hands Visitors a fake desktop, a fight flag
 * and a callback that records finished snowmen, so a test changes those members between frames and
 * reads the results from the scene, the obstacles, the recorded events and m_built. Visitors must
 * be started before anything is sent to it.
 */
#include "core/settings_mirrors.h"
#include "visitors/desk_snowmen.h"
#include "visitors/layer.h"
#include "visitors/visitor_services.h"
#include "visitors/visitors.h"
#include "weather/snowball_feed.h"

#include <gtest/gtest.h>

namespace nivola::visitors {
namespace {

using namespace Qt::StringLiterals;

TEST(ElvesGateTest, OpensOnlyWithRoomAndNoOtherShow)
{
    const ElvesGate clear{.snowballs = true, .balls = 27};
    struct Row {
        const char* what;
        ElvesGate gate;
        bool open;
    };
    // Each row gets its own copy of the open gate with one change made, so a closed gate can only
    // come from that change and `clear` stays as it was for the next row.
    const auto with = [&clear](auto change) {
        ElvesGate gate = clear;
        change(gate);
        return gate;
    };
    // 27 and 28 lie on either side of the limit: three more balls would make 30 and 31. With
    // snowballs off the gate is shut unless `sent` is also set, and each of the later flags shuts
    // it alone.
    const std::vector<Row> rows{
        {"27 balls leave room for three", clear, true},
        {"28 balls do not", with([](ElvesGate& g) { g.balls = 28; }), false},
        {"snowballs off", with([](ElvesGate& g) { g.snowballs = false; }), false},
        {"snowballs off, sent", with([](ElvesGate& g) { g.snowballs = false, g.sent = true; }), true},
        {"a yeti visit", with([](ElvesGate& g) { g.yetiVisit = true; }), false},
        {"a fight bout", with([](ElvesGate& g) { g.fightBout = true; }), false},
        {"a plough run", with([](ElvesGate& g) { g.ploughRun = true; }), false},
        {"a train run", with([](ElvesGate& g) { g.trainRun = true; }), false},
        {"a dragged ball", with([](ElvesGate& g) { g.dragged = true; }), false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.gate.open(), row.open) << row.what;
}

// The ball count is the one answer a test can vary. The other queries report an empty desktop and
// the commands do nothing, so no snowman here can influence the scene.
class CountedSnowmen final : public DeskSnowmen {
public:
    std::vector<Stack> stacks() const override { return {}; }
    std::optional<int> dragged() const override { return std::nullopt; }
    int ballCount() const override { return balls; }
    void melt(int /*ballId*/) override { }
    std::optional<SentSnowman> travelling(int /*bottomId*/) const override { return std::nullopt; }
    bool hasRoom(std::size_t /*balls*/) const override { return false; }
    bool arrive(const SentSnowman& /*snowman*/, double /*x*/, const QRectF& /*screen*/) override { return false; }
    void setPicker(std::function<bool(int)> /*picker*/) override { }
    std::vector<Ball> riders() const override { return {}; }
    void board(int /*bottomId*/, std::optional<Vec2d> /*carryPoint*/) override { }
    void load(const SentSnowman& /*snowman*/, Vec2d /*carryPoint*/) override { }
    void ride(Vec2d /*carryPoint*/) override { }
    void dropRiders() override { }
    void raise(int /*bottomId*/) override { }
    int balls = 0;
};

class VisitorsElvesTest : public VisitorsSceneTest {
protected:
    VisitorsElvesTest() { currentVisitorsAway = VisitorSet{}; }
    Visitors& stepped() override { return visitors; }
    const std::optional<Elves::Scene>& scene() { return visitors.elves().model().scene(); }

    CountedSnowmen m_snowmen;
    bool m_bout = false;
    std::vector<std::pair<SentSnowman, double>> m_built;
    // The lambda runs while `visitors` is being constructed and the services keep pointing at the
    // members above, so those must stay declared before it: they are then built first and
    // destroyed last.
    Visitors visitors{[this] {
        auto services = VisitorsSceneTest::services();
        services.snowmen = &m_snowmen;
        // Reads m_bout at each call, so a test can start or end a fight between two frames.
        services.fightBout = [this] { return m_bout; };
        services.elvesBuilt = [this](const SentSnowman& snowman, double x, const QRectF& /*screen*/) {
            m_built.emplace_back(snowman, x);
        };
        return services;
    }()};
};

// Sent elves wait while a fight runs or the desktop has no room for their balls; then they build
// a snowman the other visitors keep clear of and hand it to the snow world.
TEST_F(VisitorsElvesTest, SentElvesWaitForTheStageThenLeaveTheirSnowman)
{
    startVisitors(visitors, m_clock.now());
    visitors.elves().send(Elves::Ending::kept);
    m_bout = true;
    step();
    EXPECT_FALSE(scene());
    m_bout = false;
    m_snowmen.balls = 28;
    step();
    EXPECT_FALSE(scene());
    // One ball fewer is enough: the sending from the start of the test is still waiting, and no
    // second send() is needed.
    m_snowmen.balls = 27;
    step();
    ASSERT_TRUE(scene());
    EXPECT_TRUE(visitors.elves().onStage());

    ASSERT_TRUE(stepUntil([&] { return scene() && scene()->balls[0].shown; }));
    ASSERT_EQ(visitorObstacles(visitors).size(), 1U);
    EXPECT_EQ(visitorObstacles(visitors)[0], visitors.elves().model().obstacles()[0]);
    ASSERT_TRUE(stepUntil([&] { return !m_built.empty(); }));
    EXPECT_EQ(m_built[0].second, scene()->spot);
    // One radius for each of the three balls the gate kept room for.
    EXPECT_EQ(m_built[0].first.radii.size(), 3U);
    EXPECT_TRUE(visitorObstacles(visitors).empty());
}

// A ball the user throws at the elves' yeti knocks it; the snow world hears it was hit.
TEST_F(VisitorsElvesTest, AThrownBallHitsTheElvesYeti)
{
    startVisitors(visitors, m_clock.now());
    visitors.elves().send(Elves::Ending::getsAway);
    ASSERT_TRUE(stepUntil([&] { return scene() && scene()->phase == Elves::Phase::chasing; }));
    // This refers into the scene itself, so it may be used only while the scene lasts;
    // stopVisitors() below ends it.
    const Elves::Beast& yeti = *scene()->yeti;
    // The same height as the hit below but 40 points to the side, so only the sideways distance
    // makes it miss.
    EXPECT_FALSE(hitVisitors(visitors, {{yeti.x + 40, yeti.bottom + 24}, 10, {}}));
    EXPECT_TRUE(hitVisitors(visitors, {{yeti.x, yeti.bottom + 24}, 10, {}}));
    EXPECT_EQ(m_events.events.back().name, u"yeti hit by snowball"_s);
    EXPECT_EQ(m_events.events.back().properties, (QVariantMap{{u"after"_s, u"elves"_s}}));
    EXPECT_EQ(scene()->phase, Elves::Phase::celebrating);

    // The world stops: the scene ends with it.
    stopVisitors(visitors);
    EXPECT_FALSE(scene());
}

} // namespace
} // namespace nivola::visitors
