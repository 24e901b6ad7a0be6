/*
 * Checks which weather the settings finally show, given the chosen effect, the modes that choose
 * in its place (outside, random, season) and the pauses for battery and games. Tests drive the
 * setters and a fake power source, then read the result and count its change signal. A recurring
 * rule is that switching to the weather outside keeps what was shown, with its heaviness and
 * lightning, until the first answer arrives. Power state and stored values are set before launch()
 * where a test needs them read at load.
 */
#include "core/app_settings.h"
#include "core/layer.h"
#include "core_fixtures.h"

#include <QSignalSpy>

namespace nivola::core {
namespace {

using namespace Qt::StringLiterals;

class ShownWeatherTest : public test::SettingsTest { };

TEST_F(ShownWeatherTest, PausesAndModesDecideWhatIsShown)
{
    struct Row {
        const char* name;
        std::function<void(AppSettings&)> set;
        Weather shown;
        // A pause is reported only when it hides something: with no weather to show, both stay
        // false even on battery or during a game.
        bool pausedOnBattery, pausedForGame;
    };
    const Row rows[]{
        {"the chosen effect", [](AppSettings& s) { s.setWeather(ScreenWeather::rain); }, ScreenWeather::rain, false,
            false},
        {"paused on battery",
            [this](AppSettings& s) {
                // The battery pause has to be switched on, whereas the rows for games below pause
                // without setting anything.
                s.setPauseOnBattery(true);
                s.setWeather(ScreenWeather::rain);
                // The argument tells whether the machine runs on battery, so true here means
                // unplugged.
                m_power.plug(true);
            },
            std::nullopt, true, false},
        {"on battery without the pause",
            [this](AppSettings& s) {
                s.setWeather(ScreenWeather::rain);
                m_power.plug(true);
            },
            ScreenWeather::rain, false, false},
        {"paused on battery with nothing chosen",
            [this](AppSettings& s) {
                s.setPauseOnBattery(true);
                m_power.plug(true);
            },
            std::nullopt, false, false},
        {"paused for a game",
            [](AppSettings& s) {
                s.setWeather(ScreenWeather::snow);
                s.setGame(GameFound::steam);
            },
            std::nullopt, false, true},
        {"a game with nothing chosen", [](AppSettings& s) { s.setGame(GameFound::category); }, std::nullopt, false,
            false},
        {"a game without the pause",
            [](AppSettings& s) {
                // The pause for games is on from the start, so this row has to switch it off.
                s.setPauseWhileGaming(false);
                s.setWeather(ScreenWeather::snow);
                s.setGame(GameFound::category);
            },
            ScreenWeather::snow, false, false},
        {"the weather outside",
            [](AppSettings& s) {
                s.setMatchWeather(true);
                s.setOutside(ScreenWeather::leaves);
            },
            ScreenWeather::leaves, false, false},
        {"nothing outside yet: the weather shown before stays",
            [](AppSettings& s) {
                // Matching drops the chosen effect, but the snow it showed remains as long as
                // outside has no value.
                s.setWeather(ScreenWeather::snow);
                s.setMatchWeather(true);
            },
            ScreenWeather::snow, false, false},
        {"nothing shown before and nothing outside yet", [](AppSettings& s) { s.setMatchWeather(true); }, std::nullopt,
            false, false},
        {"a random pick",
            [](AppSettings& s) {
                s.setRandomWeather(true);
                // Both picks are filled with different effects, so the result proves that the
                // random mode reads its own. The season's row does the same the other way round.
                s.setRandomPick(ScreenWeather::fireflies);
                s.setSeasonPick(ScreenWeather::sakura);
            },
            ScreenWeather::fireflies, false, false},
        {"the season's pick",
            [](AppSettings& s) {
                s.setMatchSeason(true);
                s.setSeasonPick(ScreenWeather::sakura);
                s.setRandomPick(ScreenWeather::fireflies);
            },
            ScreenWeather::sakura, false, false},
        {"a mode paused for a game",
            [](AppSettings& s) {
                // The pause lies over the modes as well: the pick is kept but not shown.
                s.setMatchSeason(true);
                s.setSeasonPick(ScreenWeather::sakura);
                s.setGame(GameFound::steam);
            },
            std::nullopt, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        // After the swap the fixture holds the new folder and the local one holds the previous
        // row's, which is deleted at the end of this turn. No row can read settings left by
        // another.
        m_folder.swap(folder);
        // Reset before launch(), because the battery state is read at load and an earlier row may
        // have left it on.
        m_power.battery = false;
        AppSettings& s = launch();
        row.set(s);
        EXPECT_EQ(s.shownWeather(), row.shown);
        EXPECT_EQ(s.pausedOnBattery(), row.pausedOnBattery);
        EXPECT_EQ(s.pausedForGame(), row.pausedForGame);
    }
}

TEST_F(ShownWeatherTest, TheWeatherComesBackWhenThePowerIsPluggedIn)
{
    m_power.battery = true;
    // Written to the store before launch(), so both values arrive by loading and not through the
    // setters.
    stored().setBoolean("pauseOnBattery", true);
    stored().setText("weather", u"rain"_s);
    AppSettings& s = launch();
    EXPECT_TRUE(s.onBattery()) << "read at load";
    EXPECT_EQ(s.shownWeather(), std::nullopt);
    // Attached after launch(), so only changes from here on are counted.
    QSignalSpy shown(&s, &AppSettings::shownWeatherChanged);

    m_power.plug(false);
    EXPECT_FALSE(s.onBattery());
    EXPECT_EQ(s.shownWeather(), ScreenWeather::rain);
    EXPECT_EQ(shown.size(), 1);

    // Three ways to ask for a new result without changing it: the same power state again, a direct
    // update, and an empty outside value while the weather outside is not being matched.
    m_power.plug(false);
    s.updateShownWeather();
    s.setOutside(std::nullopt);
    EXPECT_EQ(shown.size(), 1) << "the same result is not published again";
}

TEST_F(ShownWeatherTest, HeavySnowAndLightningFollowTheOutsideWhileMatchingIt)
{
    AppSettings& s = launch();
    s.setWeather(ScreenWeather::rain);
    // The switch alone changes nothing, since the density is raised only while snow is shown.
    s.setHeavySnow(true);
    EXPECT_EQ(s.snowDensity(), AppSettings::normalSnowDensity) << "heavy snow with rain shown";
    s.setWeather(ScreenWeather::snow);
    EXPECT_EQ(s.snowDensity(), AppSettings::heavySnowDensity);
    // Switched off here so that the lightning seen at the end can only come from the outside.
    s.setLightning(false);
    EXPECT_FALSE(s.showsLightning());

    s.setMatchWeather(true);
    // Matching clears the user's own switch, yet the density it gave is carried over until the
    // outside says otherwise.
    EXPECT_FALSE(s.heavySnow());
    EXPECT_EQ(s.snowDensity(), AppSettings::heavySnowDensity) << "as heavy as before, until an answer";
    s.setOutsideHeavy(false);
    EXPECT_EQ(s.snowDensity(), AppSettings::normalSnowDensity);
    s.setOutsideHeavy(true);
    s.setOutsideLightning(true);
    EXPECT_EQ(s.snowDensity(), AppSettings::heavySnowDensity);
    EXPECT_TRUE(s.showsLightning());
}

TEST_F(ShownWeatherTest, UntilTheWeatherOutsideAnswersTheWeatherShownBeforeStaysAsItWas)
{
    struct Row {
        const char* before;
        std::function<void(AppSettings&)> set;
        Weather shown;
        bool heavy;
        bool lightning;
    };
    // Lightning is on unless switched off, which is why it is expected even for rows that show no
    // rain: the flag follows the setting, not the effect.
    const Row rows[]{
        {"heavy snow",
            [](AppSettings& s) {
                s.setHeavySnow(true);
                s.setWeather(ScreenWeather::snow);
            },
            ScreenWeather::snow, true, true},
        {"rain without lightning",
            [](AppSettings& s) {
                s.setLightning(false);
                s.setWeather(ScreenWeather::rain);
            },
            ScreenWeather::rain, false, false},
        {"a thunderstorm", [](AppSettings& s) { s.setWeather(ScreenWeather::rain); }, ScreenWeather::rain, false, true},
        {"a random pick",
            [](AppSettings& s) {
                s.setRandomWeather(true);
                s.setRandomPick(ScreenWeather::fireflies);
            },
            ScreenWeather::fireflies, false, true},
        {"the season's pick",
            [](AppSettings& s) {
                s.setMatchSeason(true);
                s.setSeasonPick(ScreenWeather::leaves);
            },
            ScreenWeather::leaves, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.before);
        QTemporaryDir folder;
        m_folder.swap(folder);
        AppSettings& s = launch();
        row.set(s);
        // Created after the row's own changes, so a count of zero speaks for the switch to
        // matching alone.
        QSignalSpy shown(&s, &AppSettings::shownWeatherChanged);
        s.setMatchWeather(true);
        EXPECT_EQ(s.shownWeather(), row.shown);
        EXPECT_EQ(shown.size(), 0) << "the desktop is not emptied for a moment";
        EXPECT_EQ(s.snowDensity(), row.heavy ? AppSettings::heavySnowDensity : AppSettings::normalSnowDensity);
        EXPECT_EQ(s.showsLightning(), row.lightning);
        // Matching excludes the other ways of choosing: both modes end and the chosen effect is
        // cleared, though the picture stays.
        EXPECT_FALSE(s.randomWeather() || s.matchSeason() || s.weather().has_value());

        // Unanswered questions keep it; the first answer replaces it.
        s.setOutsideUnreachable(true);
        EXPECT_EQ(s.shownWeather(), row.shown);
        s.setOutsideUnreachable(false);
        s.setOutsideHeavy(false);
        // No row starts with starfall, so the answer is a visible change in each of them.
        s.setOutside(ScreenWeather::starfall);
        EXPECT_EQ(s.shownWeather(), ScreenWeather::starfall);

        // Switched off, nothing of it is left for the next time.
        s.setOutsideUnreachable(true);
        s.setMatchWeather(false);
        EXPECT_EQ(s.outside(), std::nullopt);
        EXPECT_FALSE(s.outsideUnreachable());
        // The earlier choice was cleared when matching began, so there is nothing to return to.
        EXPECT_EQ(s.shownWeather(), std::nullopt);
    }
}

} // namespace
} // namespace nivola::core
