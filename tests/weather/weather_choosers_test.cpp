/*
 * Tests the two choosers that pick an effect for the user, one by month and half of the world, the
 * other at random. They are driven by a setting switched in the store, by the test's clock and,
 * for the season, by a wake of the screen. A switched setting reaches a chooser once deliver()
 * runs the event loop, while time and wakes act at once. Picks are seen through the store's
 * signals and through what it then shows.
 */
#include "support/layer.h"
#include "weather/random_weather.h"
#include "weather/season_weather.h"

#include "core/core_fixtures.h"
#include "weather/controller_fakes.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

using W = ScreenWeather;

// A few lines of the system's table, with its comments and a zone south of the equator whose
// fields are set apart by two tabs.
constexpr char zoneTable[] = "# tz zone descriptions\n"
                             "#codes\tcoordinates\tTZ\tcomments\n"
                             "FR\t+4852+00220\tEurope/Paris\n"
                             "\n"
                             "AR\t-3436-05827\tAmerica/Argentina/Buenos_Aires\tBuenos Aires (BA, CF)\n"
                             "AU\t-3352+15113\t\tAustralia/Sydney\tNew South Wales (most areas)\n"
                             "CA\t+4339-07923\tAmerica/Toronto\tEastern - ON & QC (most areas)\n";

// Noon in the middle of the month stays clear of the month's ends, whichever zone the date is read
// in.
QDateTime inMonth(int month)
{
    return {QDate(2026, month, 15), QTime(12, 0)};
}

// The settings store with what the choosers need around it.
class ChooserTest : public SettingsTest {
protected:
    ChooserTest()
    {
        launch();
        QFile file(tablePath());
        if (file.open(QIODevice::WriteOnly))
            file.write(zoneTable);
    }

    QString tablePath() const { return m_folder.filePath(u"zone.tab"_s); }

    // Values the store delivered meanwhile reach the chooser.
    static void deliver() { QCoreApplication::processEvents(); }

    FakeScreenState m_screen;
};

class SeasonWeatherTest : public ChooserTest {
protected:
    SeasonWeather& season(const QByteArray& zone = "Europe/Paris")
    {
        // The old chooser goes first; assigning alone would build the new one while the old still
        // listened to the same store. References from earlier calls end here.
        m_season.reset();
        m_season = std::make_unique<SeasonWeather>(settings(), m_clock, m_screen, zone, tablePath());
        return *m_season;
    }

    std::unique_ptr<SeasonWeather> m_season;
};

TEST_F(SeasonWeatherTest, EachMonthHasItsEffectAndTheSouthHasItSixMonthsOn)
{
    std::vector<W> north;
    for (int month = 1; month <= 12; ++month) {
        m_clock.setWallNow(inMonth(month));
        north.push_back(season("Europe/Paris").weatherForToday());
        // Toronto's +4339-07923 has a minus for its longitude only, so this fails if a sign other
        // than the first decides the half.
        EXPECT_EQ(season("America/Toronto").weatherForToday(), north.back()) << month;
    }
    EXPECT_EQ(north[0], W::snow) << "January";
    EXPECT_EQ(north[11], W::snow) << "December";
    EXPECT_EQ(std::set<W>(north.begin(), north.end()).size(), allCases<W>().size()) << "every effect has its months";
    for (int month = 1; month <= 12; ++month) {
        m_clock.setWallNow(inMonth(month));
        // north counts from 0, so month + 5 is six months on: January (1) reads index 6, July, and
        // July (7) reads 12 % 12 = 0, January.
        const W later = north[std::size_t((month + 5) % 12)];
        EXPECT_EQ(season("Australia/Sydney").weatherForToday(), later) << month;
        EXPECT_EQ(season("America/Argentina/Buenos_Aires").weatherForToday(), later) << month;
    }
}

TEST_F(SeasonWeatherTest, ZonesTheTableDoesNotListAndAMissingTableCountAsNorthern)
{
    m_clock.setWallNow(inMonth(7));
    // In July the halves differ, fireflies against snow, so a wrong match would show. A zone must
    // match in full and in case: neither its first part nor small letters will do.
    for (const QByteArray zone : {"UTC", "GMT", "Australia", "australia/sydney", ""}) {
        EXPECT_FALSE(season(zone).isSouthern()) << zone.toStdString();
        EXPECT_EQ(season(zone).weatherForToday(), W::fireflies) << zone.toStdString();
    }

    QFile::remove(tablePath());
    EXPECT_FALSE(season("Australia/Sydney").isSouthern());
    EXPECT_EQ(season("Australia/Sydney").weatherForToday(), W::fireflies);
}

TEST_F(SeasonWeatherTest, ATableTooLongToBeOneCountsAsNorthern)
{
    QFile file(tablePath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Sydney's line is still in the file, so only the length can make it count as northern: this
    // many bytes on top of the first lines go past the limit.
    file.write(QByteArray(SeasonWeather::largestZoneTable, '#'));
    file.close();

    EXPECT_FALSE(season("Australia/Sydney").isSouthern());
}

TEST_F(SeasonWeatherTest, PicksAfterTheSettingIsKeptThenEveryThreeHoursAndAfterEveryWake)
{
    m_clock.setWallNow(inMonth(1));
    season("Australia/Sydney");
    std::vector<Weather> picks;
    QObject::connect(&settings(), &AppSettings::seasonPickChanged, [&](Weather pick) { picks.push_back(pick); });

    settings().setMatchSeason(true);
    EXPECT_TRUE(picks.empty()) << "not while the store is still switching";
    deliver();
    EXPECT_EQ(picks, std::vector<Weather>{W::fireflies});
    EXPECT_EQ(settings().shownWeather(), W::fireflies);

    // Three hours on the same day find the pick right and leave it.
    m_clock.advance(SeasonWeather::pickInterval);
    EXPECT_EQ(picks.size(), 1u);

    m_clock.setWallNow(inMonth(2));
    m_clock.advance(SeasonWeather::pickInterval - 1);
    EXPECT_EQ(picks.size(), 1u);
    m_clock.advance(1);
    // February in the south is the north's August. The pick comes with the last step of the
    // interval and not before, though the month had changed earlier.
    EXPECT_EQ(picks.back(), W::starfall);

    // A wake on a new month's day picks at once and restarts the count.
    m_clock.advance(1000);
    m_clock.setWallNow(inMonth(7));
    Q_EMIT m_screen.woke();
    EXPECT_EQ(picks.back(), W::snow);
    EXPECT_EQ(settings().shownWeather(), W::snow);
    m_clock.setWallNow(inMonth(9));
    // With the 1000 before the wake this makes a full interval since the last timed pick, so a
    // count that had not restarted would pick here.
    m_clock.advance(SeasonWeather::pickInterval - 1000);
    EXPECT_EQ(picks.back(), W::snow) << "the count began at the wake";
    m_clock.advance(1000);
    EXPECT_EQ(picks.back(), W::sakura);

    // Off: the store clears the pick, and neither time nor a wake brings one.
    settings().setMatchSeason(false);
    deliver();
    Q_EMIT m_screen.woke();
    m_clock.advance(2 * SeasonWeather::pickInterval);
    EXPECT_EQ(settings().seasonPick(), std::nullopt);
    EXPECT_EQ(picks.back(), std::nullopt);
}

TEST_F(SeasonWeatherTest, ALaunchWithTheChoiceOnPicksOnTheFirstTurn)
{
    settings().setMatchSeason(true);
    m_clock.setWallNow(inMonth(4));
    // The setting was on before the chooser existed, so no later change tells it to pick; it does
    // so on the next turn of the event loop, not while being made.
    season("Europe/Paris");
    EXPECT_EQ(settings().seasonPick(), std::nullopt);
    deliver();
    EXPECT_EQ(settings().seasonPick(), W::sakura);
}

class RandomWeatherTest : public ChooserTest {
protected:
    RandomWeatherTest()
    {
        // Cleared picks are left out, so the number of entries counts real picks and stays put
        // when the setting goes off.
        QObject::connect(&settings(), &AppSettings::randomPickChanged, [this](Weather pick) {
            if (pick)
                picks.push_back(*pick);
        });
    }

    void start(std::uint64_t seed = 7)
    {
        m_random = std::make_unique<RandomWeather>(settings(), m_clock, Random(seed));
    }

    std::vector<W> picks;
    std::unique_ptr<RandomWeather> m_random;
};

TEST_F(RandomWeatherTest, PicksAfterTheSettingIsKeptThenEveryThreeHoursAndAgainAtOnceWhenSwitchedOnAgain)
{
    start();
    settings().setRandomWeather(true);
    EXPECT_TRUE(picks.empty()) << "not while the store is still switching";
    deliver();
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(settings().shownWeather(), picks.back());

    m_clock.advance(5000);
    settings().setRandomWeather(true); // already on
    deliver();
    EXPECT_EQ(picks.size(), 1u);
    // 5000 have passed already, so this ends one short of the interval. Had setting it again
    // restarted the count, the pick after one more step would be missing.
    m_clock.advance(RandomWeather::pickInterval - 5000 - 1);
    EXPECT_EQ(picks.size(), 1u);
    m_clock.advance(1);
    EXPECT_EQ(picks.size(), 2u);
    EXPECT_EQ(settings().shownWeather(), picks.back());

    m_clock.advance(5000);
    settings().setRandomWeather(false);
    settings().setRandomWeather(true);
    deliver();
    EXPECT_EQ(picks.size(), 3u);
    // The old count would run out here, 5000 + (interval - 5000) after the second pick; the new
    // one still has 5000 to go.
    m_clock.advance(RandomWeather::pickInterval - 5000);
    EXPECT_EQ(picks.size(), 3u) << "switching on again restarts the count";
    m_clock.advance(5000);
    EXPECT_EQ(picks.size(), 4u);

    // Off, and neither time nor a wake brings a pick.
    settings().setRandomWeather(false);
    deliver();
    m_clock.advance(2 * RandomWeather::pickInterval);
    EXPECT_EQ(picks.size(), 4u);
    EXPECT_EQ(settings().randomPick(), std::nullopt);
}

TEST_F(RandomWeatherTest, NoPickRepeatsTheOneBeforeAndEveryOtherEffectFollowsEach)
{
    start();
    settings().setRandomWeather(true);
    deliver();
    // Six effects make 30 ordered pairs, and 600 steps give each about 20 chances, so a missing
    // pair points to one the chooser doesn't make. The fixed seed keeps the run the same.
    for (int i = 0; i < 600; ++i)
        m_clock.advance(RandomWeather::pickInterval);

    std::map<W, std::set<W>> followers;
    for (std::size_t i = 1; i < picks.size(); ++i) {
        ASSERT_NE(picks[i], picks[i - 1]) << "pick " << i;
        followers[picks[i - 1]].insert(picks[i]);
    }
    ASSERT_EQ(followers.size(), 6u);
    for (const auto& [before, after] : followers)
        EXPECT_EQ(after.size(), 5u) << rawValue(before).toStdString();
}

TEST_F(RandomWeatherTest, WithoutAPickAnyEffectMayComeFirst)
{
    start();
    std::set<W> first;
    // Clearing the pick each time removes the one the next would have to differ from. With equal
    // odds, 100 goes would miss a given effect about once in 80 million runs.
    for (int i = 0; i < 100; ++i) {
        settings().setRandomWeather(true);
        deliver();
        first.insert(picks.back());
        settings().setRandomWeather(false); // clears the pick
        deliver();
    }
    EXPECT_EQ(first.size(), 6u);
}

} // namespace
} // namespace nivola::test
