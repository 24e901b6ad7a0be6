/*
 * Checks what happens to balls and saved snowmen when the weather, the snowballs switch, the power
 * or the hold on the attention changes. A test writes its snowmen to the store first, then calls
 * start, then changes a setting and compares the balls and the waiting stacks with what is still
 * stored. Screens can be reported only after start, because reports go through the world's feed,
 * and they are read in the next frame.
 */
#include "snowballs_fixture.h"
#include "support/layer.h"

#include "desk/snowball_panel.h"
#include "desk/snowman_memory.h"
#include "deskkit/desk_inhabitant.h"

#include <QSaveFile>
#include <functional>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

// A snowman standing on the ground, as the last run saved i
SavedStack savedSnowman()
{
    SavedStack stack;
    stack.place.value = SavedStack::Place::Ground{};
    stack.across = 300;
    // One radius for each ball, so this stack comes back as three balls; the test that turns
    // snowballs off counts on that number.
    stack.radii = {20, 15, 10};
    return stack;
}

// Notes when the world pauses and resumes it.
class HeldWatch final : public DeskInhabitant {
public:
    // The calls that are not recorded do nothing, so the list compared in the test holds pauses
    // and resumes alone.
    void start(double /*now*/) override { }
    void stop() override { }
    void pause(double now) override { calls.emplace_back(u"pause"_s, now); }
    void resume(double now) override { calls.emplace_back(u"resume"_s, now); }
    void step(const DeskScene& /*scene*/) override { }
    bool hit(const FlyingBall& /*ball*/) override { return false; }

    std::vector<std::pair<QString, double>> calls;
};

class SnowballsRebuild : public SnowballsTest {
protected:
    // Reads the store afresh, so a test sees what was really written and not what the world still
    // has in hand.
    std::vector<SavedStack> storedSnowmen() { return SnowmanMemory(stored()).read(); }
};

// Waiting and stored are checked apart because they can differ: with snowballs off no stack waits,
// yet the saved one must stay for a later launch.
TEST_F(SnowballsRebuild, SavedSnowmenComeBackOnlyWhenSnowReturnsWithoutAnotherWeatherChosen)
{
    using Step = std::function<void()>;
    struct Row {
        const char* name;
        Step beforeLaunch;
        Step afterLaunch;
        bool back; // waiting to be put up again
        bool kept; // still stored
    };
    const Step nothing = [] {};
    const std::vector<Row> rows{
        {"snow at launch", nothing, nothing, true, true},
        {"snowballs off at launch", [this] { settings().setSnowballs(false); },
            [this] {
                // Runs through two writing intervals, so a periodic writing that replaced the
                // stored snowman with an empty list would show up.
                report({snowyScreen()});
                frames(int(2 * Snowballs::rememberInterval / frame));
            },
            false, true},
        {"rain at launch", [this] { settings().setWeather(ScreenWeather::rain); }, nothing, false, false},
        {"paused on battery, then power back",
            [this] {
                settings().setPauseOnBattery(true);
                m_power.plug(true);
            },
            [this] { m_power.plug(false); }, true, true},
        {"snow, rain, snow", nothing,
            [this] {
                // The rain alone is enough to forget the snowman; the snow chosen right after it
                // finds nothing to bring back.
                settings().setWeather(ScreenWeather::rain);
                settings().setWeather(ScreenWeather::snow);
            },
            false, false},
        {"the weather outside, not known yet at launch, then snow", [this] { settings().setMatchWeather(true); },
            [this] { settings().setOutside(ScreenWeather::snow); }, true, true},
        {"a random weather, picked after launch as snow", [this] { settings().setRandomWeather(true); },
            [this] { settings().setRandomPick(ScreenWeather::snow); }, true, true},
        {"the weather outside, then rain", [this] { settings().setMatchWeather(true); },
            [this] { settings().setOutside(ScreenWeather::rain); }, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        launch();
        // Weather and switch are set for each row, so that none depends on what the row before it
        // chose.
        settings().setWeather(ScreenWeather::snow);
        settings().setSnowballs(true);
        // Must come before start and before the row's own settings: the rain row expects a snowman
        // that was already stored to be gone once the world has started.
        SnowmanMemory(stored()).write({savedSnowman()});
        row.beforeLaunch();
        start();
        row.afterLaunch();
        // In the rows that bring the snowman back no screen is reported, so it has no place to
        // stand yet and is still counted as waiting.
        EXPECT_EQ(world->waiting().size(), row.back ? 1U : 0U);
        EXPECT_EQ(storedSnowmen().size(), row.kept ? 1U : 0U);
        world.reset();
    }
}

TEST_F(SnowballsRebuild, AStoredWeatherThatCannotBeReadKeepsTheSnowmenUntilAWeatherIsChosen)
{
    using nlohmann::json;
    const std::vector<std::pair<const char*, json>> unread{{"a text that names no weather", "abc"},
        {"a later version's weather", "blizzard"}, {"a number", 12345}, {"a negative number", -1},
        {"a huge number", 1e308}, {"a list", json::array({"snow"})}, {"an object", {{"weather", "snow"}}},
        {"null", nullptr}, {"a long text", std::string(200'000, 's')}, {"no weather at all", json()}};
    for (const auto& [name, stored] : unread) {
        for (const ScreenWeather chosen : {ScreenWeather::snow, ScreenWeather::rain}) {
            SCOPED_TRACE(std::string(name) + ", then " + rawValue(chosen).toStdString());
            launch();
            settings().setWeather(ScreenWeather::snow);
            settings().setSnowballs(true);
            // The loop's own variable named stored hides the fixture's method, hence the explicit
            // this.
            SnowmanMemory(this->stored()).write({savedSnowman()});
            // Read after the snowman is written, so that the file put back below still contains it
            // and differs in the weather alone.
            json file = savedFile();
            // Picked out by name because its value, an empty json, is null as well; without
            // erasing the key it would repeat the row before last but one.
            if (std::string(name) == "no weather at all")
                file.erase("weather");
            else
                file["weather"] = stored;
            QSaveFile out(path());
            // QSaveFile writes to a temporary file and replaces the real one on commit, so the
            // next launch reads either the whole new file or the old one.
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(QByteArray::fromStdString(file.dump()));
            ASSERT_TRUE(out.commit());

            launch();
            EXPECT_FALSE(settings().weatherChosen());
            start();
            // Without a known weather the world does not run, but it must not take that for a
            // weather other than snow and drop the snowman.
            EXPECT_FALSE(world->running());
            EXPECT_EQ(storedSnowmen().size(), 1U) << "forgotten at launch";
            settings().setWeather(chosen);
            EXPECT_EQ(world->waiting().size(), chosen == ScreenWeather::snow ? 1U : 0U);
            EXPECT_EQ(storedSnowmen().size(), chosen == ScreenWeather::snow ? 1U : 0U)
                << "another weather chosen forgets them";
            world.reset();
        }
    }
}

// No inhabitant follows the focus on its own: the world holds them while it runs.
TEST_F(SnowballsRebuild, TheWorldPausesAndResumesItsInhabitantsWithTheFocusWhileItRuns)
{
    start();
    HeldWatch watch;
    world->addInhabitant(watch);
    attention.holdFocus();
    m_clock.advance(5);
    attention.releaseFocus();
    // The clock moved 5 s between hold and release, so the pause carries the present time less 5
    // and the resume the present time.
    const std::vector<std::pair<QString, double>> held{{u"pause"_s, m_clock.now() - 5}, {u"resume"_s, m_clock.now()}};
    EXPECT_EQ(watch.calls, held);

    settings().setWeather(ScreenWeather::rain);
    ASSERT_FALSE(world->running());
    attention.holdFocus();
    attention.releaseFocus();
    EXPECT_EQ(watch.calls, held) << "not while the world is gone";
    // The watch is a local that ends with this body, while the world is a fixture member and would
    // outlive it.
    world.reset(); // before the watch it holds
}

TEST_F(SnowballsRebuild, TheWorldRunsOnlyWhileItSnows)
{
    start();
    EXPECT_TRUE(world->running());
    report({snowyScreen()});
    frames();
    ballFromSnow({400, 8});
    ASSERT_EQ(balls().size(), 1U);
    EXPECT_TRUE(groundTakesSnow());

    settings().setWeather(ScreenWeather::rain);
    EXPECT_FALSE(world->running());
    EXPECT_TRUE(balls().empty());
    EXPECT_EQ(world->panelOf(0), nullptr);
    EXPECT_FALSE(groundTakesSnow());
    EXPECT_EQ(m_clock.pending(), 0) << "no frame timer while it rains";
}

TEST_F(SnowballsRebuild, TurningSnowballsOffMeltsEveryBallAndForgetsTheSnowmen)
{
    SnowmanMemory(stored()).write({savedSnowman()});
    start();
    report({snowyScreen()});
    frames(2);
    ASSERT_EQ(balls().size(), 3U) << "the saved snowman stands";
    (void)world->feed().takeBursts(screen);

    // Earlier bursts were taken and dropped just above, so the three counted below come from the
    // switch alone.
    settings().setSnowballs(false);
    EXPECT_TRUE(balls().empty());
    EXPECT_EQ(world->feed().takeBursts(screen).size(), 3U) << "a puff of snow from every ball";
    EXPECT_TRUE(storedSnowmen().empty());
    // Unlike rain, the switch leaves the world running; it clears the balls and stops the ground
    // from taking snow.
    EXPECT_TRUE(world->running());
    frames();
    EXPECT_FALSE(groundTakesSnow());

    settings().setSnowballs(true);
    frames();
    EXPECT_TRUE(balls().empty()) << "nothing comes back until snow gathers";
    EXPECT_TRUE(groundTakesSnow());
}

TEST_F(SnowballsRebuild, WhileTheGameHoldsTheAttentionBallsFadeOutAndStandStill)
{
    start();
    // Low enough that a ball falling from it lands whole.
    report({snowyScreen({windowTop(7, QRectF(300, 100, 600, 100))})});
    frames();
    // The window's top edge is at 100 + 100 = 200, so the snow is offered 3 points above it.
    const int id = ballFromSnow({500, 203});
    ASSERT_TRUE(ball(id).support && ball(id).support->key.id == 7) << "on the window's top";
    const SnowballPanel& panel = *world->panelOf(id);
    ASSERT_DOUBLE_EQ(panel.figure().opacity(), 1.0);

    attention.holdFocus();
    // One frame passes before the fade is timed, and then its full length.
    frames();
    m_clock.advance(Snowballs::fadeTime);
    EXPECT_DOUBLE_EQ(panel.figure().opacity(), 0.0);
    EXPECT_FALSE(groundTakesSnow()) << "no new balls";
    // The same amount made a ball above, so a count that stays at one shows that the hold drops
    // it.
    offer(400, {900, 8});
    frames(10);
    EXPECT_EQ(balls().size(), 1U) << "gathered snow is dropped";
    const Vec2d before = ball(id).center;
    report({snowyScreen()}); // the window is gone
    frames(30);
    EXPECT_EQ(ball(id).center, before);

    attention.releaseFocus();
    m_clock.advance(Snowballs::fadeTime);
    EXPECT_DOUBLE_EQ(panel.figure().opacity(), 1.0);
    EXPECT_EQ(ball(id).center, before) << "still until the fade is over";
    // Movement starts again only some time after the release; the 30 frames on top give the ball
    // time to fall visibly.
    frames(int(Snowballs::unstashDelay / frame) + 30);
    EXPECT_LT(ball(id).center.y, before.y) << "falling";
    EXPECT_TRUE(groundTakesSnow());
}

} // namespace
} // namespace nivola::test
