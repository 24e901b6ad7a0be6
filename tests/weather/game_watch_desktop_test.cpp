/*
 * Runs a real program from a Steam-like folder in the desktop session and checks that the weather
 * pauses while its window is in front and comes back afterwards. Bringing a window to the front
 * changes what the desktop reports as frontmost; GameWatch turns that into the game in the
 * settings and an event at each end of the pause. Window changes arrive with a delay, so the test
 * waits for each one before it checks what follows.
 */
#include "core/core_fixtures.h"
#include "support/wait.h"
#include "support/x11_tools.h"
#include "weather/layer.h"

#include "platform/desktop.h"
#include "platform/desktop_entries.h"
#include "platform/frontmost_application.h"
#include "weather/game_watch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace nivola::weather {
namespace {

using namespace Qt::StringLiterals;

// A game as Steam installs one: a program below a "steamapps" folder. The terminal, copied there,
// stands in for it, with a window of its own.
class SteamGame : public test::SettingsTest {
protected:
    // Waits for the window as well as the process, since the test can only activate a window that
    // is listed.
    void SetUp() override
    {
        const QString folder = m_folder.filePath(u"library/steamapps/common/x"_s);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString program = folder + u"/xgame"_s;
        ASSERT_TRUE(QFile::copy(u"/usr/bin/xterm"_s, program));
        m_game.start(program, {u"-title"_s, u"nivola-steam-game"_s, u"-geometry"_s, u"40x10+600+600"_s});
        ASSERT_TRUE(m_game.waitForStarted());
        ASSERT_TRUE(test::waitUntil([&] { return test::clientNamed(u"nivola-steam-game"_s).has_value(); }, 10000));
    }

    // Waits for the program to end, as destroying a QProcess that still runs would kill it.
    void TearDown() override
    {
        m_game.terminate();
        m_game.waitForFinished(5000);
    }

    QProcess m_game;
};

TEST_F(SteamGame, PausesTheWeatherWhileItIsInFront)
{
    launch();
    settings().setWeather(ScreenWeather::snow);
    const auto desktop = Desktop::open(m_clock);
    DesktopEntries entries;
    const auto terminal = test::clientNamed(u"nivola-xterm-one"_s);
    ASSERT_TRUE(terminal);
    ASSERT_TRUE(test::activate(*terminal));
    ASSERT_TRUE(test::waitUntil([&] {
        const auto front = desktop->frontmost().current();
        return front && front->window == *terminal;
    }));
    // Made only once the terminal is known to be in front, so it starts with no game.
    GameWatch games(settings(), desktop->frontmost(), entries, m_clock, events());
    EXPECT_EQ(settings().game(), std::nullopt);

    ASSERT_TRUE(test::activate(*test::clientNamed(u"nivola-steam-game"_s)));
    ASSERT_TRUE(test::waitUntil([&] { return settings().game().has_value(); }));
    EXPECT_EQ(settings().game(), GameFound::steam);
    EXPECT_TRUE(desktop->frontmost().current()->executable.contains(u"/steamapps/"_s));
    // Only the shown weather goes away; snow returns below without being set again.
    EXPECT_EQ(settings().shownWeather(), std::nullopt);
    EXPECT_TRUE(gameInFront);
    QCoreApplication::processEvents();
    ASSERT_FALSE(events().events.empty());
    EXPECT_EQ(events().events.back().name, u"game pause started"_s);
    EXPECT_EQ(events().events.back().properties.value(u"by"_s), u"steam"_s);

    // The test's clock moves only by hand, so the pause lasts exactly 12.5 s, reported as 12 whole
    // seconds.
    m_clock.advance(12.5);
    ASSERT_TRUE(test::activate(*terminal));
    ASSERT_TRUE(test::waitUntil([&] { return !settings().game().has_value(); }));
    EXPECT_EQ(settings().shownWeather(), ScreenWeather::snow);
    EXPECT_FALSE(gameInFront);
    QCoreApplication::processEvents();
    EXPECT_EQ(events().events.back().name, u"game pause ended"_s);
    EXPECT_EQ(events().events.back().properties.value(u"seconds"_s).toLongLong(), 12);
}

} // namespace
} // namespace nivola::weather
