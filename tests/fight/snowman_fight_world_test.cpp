#include "core/random_source.h"
#include "desk/snowballs_fixture.h"
#include "deskkit/desk_inhabitant.h"
#include "fight/snowman_fight.h"
#include "support/layer.h"

namespace nivola::test {
namespace {

// Sees every frame's scene, after the fight.
class SceneWatch final : public DeskInhabitant {
public:
    void start(double /*now*/) override { }
    void stop() override { }
    void step(const DeskScene& scene) override { obstacles = scene.obstacles; }
    bool hit(const FlyingBall& /*ball*/) override { return false; }

    std::vector<Obstacle> obstacles; // as the last frame showed them
};

// The snowman fight living in the snow world, as the app registers it, on one snowy screen.
class SnowmanFightInTheWorld : public SnowballsTest {
protected:
    void SetUp() override
    {
        SnowballsTest::SetUp();
        start();
        fight = std::make_unique<SnowmanFight>(SnowmanFight::Services{
            .feed = world->feed(),
            .defaults = stored(),
            .clock = m_clock,
            .events = events(),
            .attention = attention,
            .random = RandomSource::system(),
            .figures = {levels, compositor, m_clock},
            .coordinates =
                [] {
                    return CoordinateSpace({{QRect(0, 0, 1920, 1080), 1.0, QRect(0, 0, 1920, 1080)}});
                },
        });
        world->addInhabitant(*fight);
        world->addInhabitant(watch);
        report({snowyScreen()});
        frames();
    }
    // The world goes before what lives in it.
    void TearDown() override { world.reset(); }

    const std::optional<Bout>& bout() const { return fight->bout(); }

    std::unique_ptr<SnowmanFight> fight;
    SceneWatch watch;
};

// The fight stands still while the game holds the attention; a fight sent meanwhile comes once
// the attention is given back.
TEST_F(SnowmanFightInTheWorld, TheFightPausesWhileTheAttentionIsHeld)
{
    fight->send();
    frames();
    ASSERT_TRUE(bout());

    attention.holdFocus();
    EXPECT_FALSE(bout()) << "paused with the other visitors";
    fight->send();
    frames(10);
    EXPECT_FALSE(bout());

    attention.releaseFocus();
    frames();
    EXPECT_TRUE(bout());
}

// A change of weather ends the fight; when snow comes back the schedule runs again.
TEST_F(SnowmanFightInTheWorld, ARebuildEndsTheFightAndTheScheduleStartsAgainWithSnow)
{
    fight->send();
    frames();
    ASSERT_TRUE(bout());
    attention.holdFocus(); // the schedule is paused when the world is rebuilt

    settings().setWeather(ScreenWeather::rain);
    EXPECT_FALSE(bout());
    EXPECT_EQ(fight->visits().nextAt, DailyVisits::notScheduled);
    settings().setWeather(ScreenWeather::snow);
    attention.releaseFocus();
    EXPECT_LT(fight->visits().nextAt, DailyVisits::notScheduled) << "natural fights come again";
    EXPECT_FALSE(fight->visits().pausedAt);
}

// The others living in the world see the fighters on stage, where they stood before the frame.
TEST_F(SnowmanFightInTheWorld, TheFightersAreObstaclesToTheOthers)
{
    fight->send();
    frames();
    ASSERT_TRUE(bout());
    for (int i = 0; i < 3; ++i) {
        const std::vector<Obstacle> before = fight->obstacles();
        ASSERT_FALSE(before.empty());
        frames();
        EXPECT_EQ(watch.obstacles, before);
    }
}

} // namespace
} // namespace nivola::test
