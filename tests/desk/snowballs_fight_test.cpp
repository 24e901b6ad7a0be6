#include "snowballs_fixture.h"

#include "fight/snowman_fight.h"

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

class SnowballsFight : public SnowballsTest {
protected:
    void SetUp() override
    {
        SnowballsTest::SetUp();
        start();
        report({snowyScreen()});
        frames();
    }
    const std::optional<Bout>& bout() const { return world->fight().bout(); }
    int reports() { return int(events().names().count(u"snowman fight"_s)); }
};

// Sending snowmen waits behind the game's hold on the attention, and the fight stands still
// meanwhile; once the attention is given back the queued fight comes.
TEST_F(SnowballsFight, SnowmenAreSentThroughTheAttentionQueue)
{
    world->sendSnowmen();
    EXPECT_EQ(reports(), 1);
    frames();
    ASSERT_TRUE(bout());

    attention.holdFocus();
    EXPECT_FALSE(bout()) << "paused with the other visitors";
    world->sendSnowmen();
    frames(10);
    EXPECT_FALSE(bout());
    EXPECT_EQ(reports(), 1) << "queued, not yet sent";

    attention.releaseFocus();
    m_clock.advance(AttentionQueue::firstReleaseDelay);
    EXPECT_EQ(reports(), 2);
    frames();
    EXPECT_TRUE(bout());
}

// A change of weather ends the fight; when snow comes back the schedule runs again.
TEST_F(SnowballsFight, ARebuildEndsTheFightAndTheScheduleStartsAgainWithSnow)
{
    world->sendSnowmen();
    frames();
    ASSERT_TRUE(bout());
    attention.holdFocus(); // the schedule is paused when the world is rebuilt

    settings().setWeather(ScreenWeather::rain);
    EXPECT_FALSE(bout());
    EXPECT_EQ(world->fight().visits().nextAt, DailyVisits::notScheduled);
    settings().setWeather(ScreenWeather::snow);
    attention.releaseFocus();
    EXPECT_LT(world->fight().visits().nextAt, DailyVisits::notScheduled) << "natural fights come again";
    EXPECT_FALSE(world->fight().visits().pausedAt);
}

} // namespace
} // namespace nivola::test
