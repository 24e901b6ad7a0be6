#include "support/layer.h"
#include "wallpapers/day_clock.h"

#include "core/core_fixtures.h"
#include "support/qt_printers.h"
#include "wallpapers/setter_fixture.h"

#include <gtest/gtest.h>
#include <set>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;
using wallpapers::DayClock;

// The day clock over the setter's fakes: two screens following the day, at 09:00.
class DayClockTest : public DesktopPictureSetterTest {
protected:
    DayClockTest()
        : m_settings(defaults(), m_power, m_fixture.events)
    {
        defaults().setText(u"lastWallpaper"_s, u"snow-day"_s);
        m_settings.setWallpaperFollowsWeather(true);
    }

    void start()
    {
        m_dayClock = std::make_unique<DayClock>(
            DayClock::Services{setter(), m_pictures, m_settings, defaults(), m_clock, folder()});
    }

    // Puts the dawn back on the first screen, so the next update shows in an event.
    void showDawn() { m_pictures.shown[u"DP-1"_s] = inFolder(u"snow-dawn-normal.jpg"_s); }

    QStringList reasons() const
    {
        QStringList found;
        for (const auto& event : events()) {
            if (event.name == u"wallpaper time changed"_s)
                found.append(event.properties[u"reason"_s].toString());
        }
        return found;
    }

    TestPowerSource m_power;
    AppSettings m_settings;
    std::unique_ptr<DayClock> m_dayClock;
};

TEST_F(DayClockTest, BurstsOfNotificationsGiveOneUpdateWithTheLastReason)
{
    showDawn();
    start();
    EXPECT_EQ(reasons(), QStringList{u"launch"_s});

    showDawn();
    m_dayClock->woke();
    m_clock.advance(0.2);
    m_dayClock->woke();
    m_clock.advance(0.2);
    m_dayClock->woke();
    m_clock.advance(0.9);
    EXPECT_EQ(reasons().size(), 1) << "not before a second has passed since the last";
    m_clock.advance(0.2);
    EXPECT_EQ(reasons(), (QStringList{u"launch"_s, u"wake"_s}));

    // A workspace switch then a time-zone change: one update, for the clock.
    showDawn();
    m_dayClock->workspaceChanged();
    m_clock.advance(0.5);
    m_dayClock->clockChanged();
    m_clock.advance(1.1);
    EXPECT_EQ(reasons(), (QStringList{u"launch"_s, u"wake"_s, u"clock"_s}));
}

TEST_F(DayClockTest, TheNextPartIsPutUpASecondAfterItBegins)
{
    start();
    showDawn();
    // 09:00 now; midday begins at 12:00.
    m_clock.advance(3 * 3600.0 + 0.5);
    EXPECT_TRUE(reasons().isEmpty());
    m_clock.advance(1.0);
    EXPECT_EQ(reasons(), QStringList{u"time"_s});
    EXPECT_EQ(m_pictures.shown[u"DP-1"_s], inFolder(u"snow-midday-normal.jpg"_s));
}

TEST_F(DayClockTest, AForeignPictureOverTheProgramsIsTheUsersOwnUnlessTheWorkspaceChanged)
{
    start();
    m_clock.advance(3.0); // the first look records what is shown
    m_pictures.shown[u"DP-2"_s] = u"/home/u/cat.png"_s;
    m_dayClock->workspaceChanged();
    m_clock.advance(3.0);
    m_clock.advance(1.5);
    EXPECT_FALSE(defaults().contains(u"ownWallpaper"_s)) << "seen afresh after the switch";

    m_pictures.shown[u"DP-2"_s] = inFolder(u"snow-morning.jpg"_s);
    m_clock.advance(3.0);
    m_pictures.shown[u"DP-2"_s] = u"/home/u/cat.png"_s;
    m_clock.advance(1.6); // just past the look at 12 s, which finds the change
    m_dayClock->workspaceChanged();
    m_clock.advance(1.0);
    EXPECT_FALSE(defaults().contains(u"ownWallpaper"_s)) << "the switch within the second explains it";

    m_pictures.shown[u"DP-2"_s] = inFolder(u"snow-morning.jpg"_s);
    m_clock.advance(3.0);
    m_pictures.shown[u"DP-2"_s] = u"/home/u/cat.png"_s;
    defaults().setTexts(u"replacedWallpapers"_s, {u"/home/u/dog.png"_s});
    m_clock.advance(4.0);
    EXPECT_EQ(defaults().boolean(u"ownWallpaper"_s), true);
    EXPECT_FALSE(defaults().contains(u"replacedWallpapers"_s));
    EXPECT_FALSE(m_settings.wallpaperFollowsWeather());
}

TEST_F(DayClockTest, AnotherProgramsPictureThatNamesNoFileIsTheUsersOwnToo)
{
    m_pictures.shown[u"DP-2"_s] = inFolder(u"snow-morning.jpg"_s);
    start();
    m_clock.advance(3.0);
    // A colour or a picture another program drew: the desktop names no file.
    m_pictures.shown.erase(u"DP-2"_s);
    m_clock.advance(4.0);
    EXPECT_EQ(defaults().boolean(u"ownWallpaper"_s), true);
    EXPECT_FALSE(m_settings.wallpaperFollowsWeather());
}

// A screen naming no file shows another program's picture or a colour, the user's too; one
// showing nothing anyone set, as a display just started, shows no picture at all.
TEST_F(DayClockTest, AtLaunchOnlyForeignPicturesEverywhereAreTheUsersOwn)
{
    const std::optional<QString> noFile;
    const struct {
        const char* name = nullptr;
        std::optional<QString> first, second;
        std::set<QString> untouched;
        bool own{};
    } rows[] = {
        {"all foreign", u"/home/u/cat.png"_s, u"/home/u/dog.png"_s, {}, true},
        {"one ours", u"/home/u/cat.png"_s, inFolder(u"anything.png"_s), {}, false},
        {"installed and known", u"/home/u/cat.png"_s, u"/usr/share/nivola/wallpapers/wheel-sky.jpg"_s, {}, false},
        {"installed but unknown", u"/home/u/cat.png"_s, u"/usr/share/nivola/wallpapers/cat.jpg"_s, {}, true},
        {"no file anywhere", noFile, noFile, {}, true},
        {"no file beside ours", noFile, inFolder(u"snow-morning.jpg"_s), {}, false},
        {"nothing set anywhere", noFile, noFile, {u"DP-1"_s, u"DP-2"_s}, false},
        {"nothing set beside no file", noFile, noFile, {u"DP-1"_s}, true},
    };
    for (const auto& row : rows) {
        defaults().remove(u"ownWallpaper"_s);
        m_pictures.shown.clear();
        if (row.first)
            m_pictures.shown[u"DP-1"_s] = *row.first;
        if (row.second)
            m_pictures.shown[u"DP-2"_s] = *row.second;
        m_pictures.untouched = row.untouched;
        start();
        m_clock.advance(DayClock::launchCheck + 0.1);
        EXPECT_EQ(defaults().boolean(u"ownWallpaper"_s).value_or(false), row.own) << row.name;
        m_dayClock.reset();
    }
}

} // namespace
} // namespace nivola::test
