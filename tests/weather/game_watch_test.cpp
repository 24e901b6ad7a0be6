/*
 * Tests how a GameWatch tells games from other programs and turns one in front into a weather
 * pause. The fixture writes two programs and their desktop entries into a temporary folder, one in
 * a game category and one not. A test builds the watch, brings applications to the front of a
 * fake, then reads the outcome in the settings, in gameInFront and in the recorded events. The
 * watch may be built after something is already in front, so a test sets up that state before
 * calling watch().
 */
#include "core/core_fixtures.h"
#include "weather/layer.h"

#include "platform/desktop_entries.h"
#include "platform/frontmost_application.h"
#include "weather/game_watch.h"

#include "controller_fakes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace nivola::weather {
namespace {

using namespace Qt::StringLiterals;

// The class appears twice, lower-cased and as given, so a lookup can ignore case while the
// original spelling stays at hand.
ActiveApplication running(const QString& executable, const QString& windowClass = {})
{
    return {1, 4242, executable, windowClass.toLower(), windowClass};
}

class GameWatchTest : public test::SettingsTest {
protected:
    void SetUp() override
    {
        launch();
        settings().setWeather(ScreenWeather::snow);
        QDir(m_folder.path()).mkpath(u"applications"_s);
        QDir(m_folder.path()).mkpath(u"bin"_s);
        for (const QString& name : {u"arcade"_s, u"editor"_s}) {
            QFile program(m_folder.filePath(u"bin/"_s + name));
            // ASSERT_TRUE returns only from the function it stands in, so a failure in entry()
            // marks the test failed but does not stop SetUp.
            ASSERT_TRUE(program.open(QIODevice::WriteOnly));
            program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
        }
        entry(u"arcade"_s, u"Game;ArcadeGame;"_s);
        entry(u"editor"_s, u"Utility;TextEditor;"_s);
    }

    void entry(const QString& name, const QString& categories)
    {
        QFile file(m_folder.filePath(u"applications/"_s + name + u".desktop"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The %U survives because arg() replaces only a percent sign followed by a digit. Passing
        // all three values in one call also keeps a percent sign within the path from being taken
        // for a placeholder.
        file.write(u"[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %U\nCategories=%3\n"_s
                       .arg(name, program(name), categories)
                       .toUtf8());
    }

    QString program(const QString& name) const { return m_folder.filePath(u"bin/"_s + name); }

    GameWatch& watch()
    {
        m_watch = std::make_unique<GameWatch>(settings(), frontmost, entries, m_clock, events());
        return *m_watch;
    }

    // The watch's reports, delivered after the settings' changes.
    QStringList reported()
    {
        // The list covers the whole test so far, not just what is new since the last call, so the
        // expected sizes below keep growing.
        QCoreApplication::processEvents();
        QStringList names;
        for (const auto& event : events().events) {
            if (event.name.startsWith(u"game pause"_s))
                names.append(event.name);
        }
        return names;
    }

    test::FakeFrontmost frontmost;
    // Constructed before SetUp writes the entries, so they can be found only if the folder is read
    // later than this.
    DesktopEntries entries{{m_folder.filePath(u"applications"_s)}};
    std::unique_ptr<GameWatch> m_watch;
};

TEST_F(GameWatchTest, TellsGamesBySteamsFolderOrTheirDesktopEntry)
{
    watch();
    EXPECT_EQ(m_watch->found(running(u"/home/u/.steam/steam/steamapps/common/Game/game.x86_64"_s)), GameFound::steam);
    EXPECT_EQ(m_watch->found(running(program(u"arcade"_s))), GameFound::category);
    EXPECT_EQ(m_watch->found(running(program(u"editor"_s))), std::nullopt);
    // The text steamapps within a file name is not enough; it has to be a folder of the path.
    EXPECT_EQ(m_watch->found(running(u"/usr/bin/steamapps-tool"_s)), std::nullopt);
    EXPECT_EQ(m_watch->found(running({}, u"Arcade"_s)), GameFound::category); // no program known: its window class
    EXPECT_EQ(m_watch->found(running({})), std::nullopt);
}

TEST_F(GameWatchTest, PausesTheWeatherWhileAGameIsInFront)
{
    test::LogCapture log("nivola.weather");
    frontmost.front = running(program(u"arcade"_s));
    watch(); // a game is in front from the start
    EXPECT_EQ(settings().game(), GameFound::category);
    EXPECT_EQ(settings().shownWeather(), std::nullopt);
    EXPECT_TRUE(gameInFront);
    EXPECT_EQ(reported(), QStringList{u"game pause started"_s});
    EXPECT_EQ(events().events.back().properties.value(u"by"_s), u"category"_s);

    // Another game keeps the pause.
    frontmost.bring(running(u"/games/steamapps/common/x/x"_s));
    // The settings now name the newer find, steam, while the running pause keeps the one it began
    // with, category.
    EXPECT_EQ(settings().game(), GameFound::steam);
    EXPECT_EQ(reported().size(), 1);

    // The 95.7 seconds are reported as 95: the fraction is dropped, not rounded.
    m_clock.advance(95.7);
    frontmost.bring(running(program(u"editor"_s)));
    EXPECT_EQ(settings().shownWeather(), ScreenWeather::snow);
    EXPECT_FALSE(gameInFront);
    EXPECT_EQ(reported(), (QStringList{u"game pause started"_s, u"game pause ended"_s}));
    const QVariantMap ended = events().events.back().properties;
    EXPECT_EQ(ended.value(u"by"_s), u"category"_s); // how the pause's game was found
    EXPECT_EQ(ended.value(u"seconds"_s).toLongLong(), 95);
    EXPECT_EQ(log.lines, (QStringList{u"paused for a game, found by category"_s, u"game pause ended"_s}));

    frontmost.bring(running(program(u"editor"_s))); // the same again: nothing
    frontmost.bring(std::nullopt);
    EXPECT_EQ(reported().size(), 2);
}

TEST_F(GameWatchTest, ThePauseFollowsTheSettings)
{
    watch();
    frontmost.bring(running(u"/games/steamapps/common/x/x"_s));
    EXPECT_EQ(reported(), QStringList{u"game pause started"_s});
    settings().setPauseWhileGaming(false); // ends the pause, the game still in front
    EXPECT_EQ(reported().size(), 2);
    EXPECT_FALSE(gameInFront);
    EXPECT_EQ(settings().game(), GameFound::steam);
    settings().setPauseWhileGaming(true);
    EXPECT_EQ(reported().size(), 3);

    // With no weather chosen a game in front is still a game in front, but pauses nothing.
    settings().setWeather(std::nullopt);
    // The reports so far are started, ended by the setting, started again, and now ended because
    // no weather is left to pause.
    EXPECT_EQ(reported().size(), 4);
    EXPECT_TRUE(gameInFront);
    frontmost.bring(std::nullopt);
    frontmost.bring(running(u"/games/steamapps/common/x/x"_s));
    EXPECT_EQ(reported().size(), 4);
}

} // namespace
} // namespace nivola::weather
