#include "app/desk_wallpapers.h"

#include "app/layer.h"
#include "core/core_fixtures.h"
#include "core/json_record.h"
#include "kit/file_thumbnails.h"
#include "kit/picture_tile.h"
#include "kit/toast.h"
#include "network/request_runner.h"
#include "platform/desktop.h"
#include "platform/desktop_pictures.h"
#include "support/http_server.h"
#include "support/manual_clock.h"
#include "support/wait.h"
#include "support/x11_tools.h"
#include "wallpapers/day_clock.h"
#include "wallpapers/wallpaper_store.h"
#include "windows/download_ring.h"
#include "windows/wallpapers_tab.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace nivola::app {
namespace {

using namespace Qt::StringLiterals;

// The wallpapers as the program runs them on the session's desktop, which draws the root
// picture: the catalogue and its files come from an HTTP server on 127.0.0.1, the pictures are
// set through the desktop and read back from it.
class WallpapersDesktop : public test::MirrorsTest {
protected:
    WallpapersDesktop()
    {
        QDir().mkpath(shipped());
        const std::vector<core::Json> entries{entry("snow",
            {{"picture", file(u"wheel-snow.jpg"_s, Qt::darkCyan)},
                {"normalPicture", file(u"wheel-snow-normal.jpg"_s, Qt::darkMagenta)}})};
        QFile list(QDir(shipped()).filePath(u"wallpapers.json"_s));
        EXPECT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(QByteArray::fromStdString(core::Json{{"wallpapers", entries}}.dump()));
    }

    ~WallpapersDesktop() override
    {
        // The store's fetching ends first: an answer still awaited would be left behind.
        if (wallpapers)
            test::waitUntil([this] { return QFileInfo::exists(QDir(folder()).filePath(u"wheel-snow.jpg"_s)); });
        delete tab;
        QThreadPool::globalInstance()->waitForDone();
        test::setDesktopPicture(test::sessionDesktop);
    }

    QString shipped() const { return m_root.filePath(u"shipped"_s); }
    QString folder() const { return m_root.filePath(u"Nivola/Wallpapers"_s); }

    core::Json file(const QString& name, const QColor& colour)
    {
        QImage image(1600, 900, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);
        m_server.respond("/files/" + name.toUtf8(), {200, bytes});
        return {{"name", name.toStdString()}, {"url", m_server.url(u"/files/"_s + name).toString().toStdString()},
            {"size", bytes.size()},
            {"sha256", QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString()}};
    }
    static core::Json entry(const char* id, core::Json files)
    {
        return {{"id", id}, {"weather", "snow"}, {"files", std::move(files)}};
    }

    void start(Clock& clock = Clock::system())
    {
        wallpapers = std::make_unique<DeskWallpapers>(
            DeskWallpapers::Services{
                .settings = settings,
                .defaults = defaults,
                .clock = clock,
                .events = events,
                .requests = runner,
                .screen = desktop->screen(),
                .windows = desktop->windows(),
                .askReview = [](const QString&, bool, double) {},
                .folder = folder(),
                .shipped = shipped(),
            },
            false);
        tab = new WallpapersTab(wallpapers->parts(), settings, events, toast, thumbnails, Clock::system());
        tab->resize(900, 700);
        tab->show();
    }

    QTemporaryDir m_root;
    Defaults defaults{m_root.filePath(u"defaults.json"_s)};
    test::RecordedEvents events{defaults, Clock::system()};
    test::TestPowerSource power;
    AppSettings settings{defaults, power, events};
    test::HttpServer m_server;
    RequestRunner runner{{m_server.base(), std::nullopt}, Clock::system(), events};
    std::unique_ptr<Desktop> desktop = Desktop::open(Clock::system());
    test::ManualClock steppedClock; // for a test that steps the wallpapers' time
    Toast toast{Clock::system()};
    FileThumbnails thumbnails;
    std::unique_ptr<DeskWallpapers> wallpapers;
    WallpapersTab* tab = nullptr;
};

TEST_F(WallpapersDesktop, AWallpaperChosenInTheTabIsSetThenTheUsersOwnPictureStopsTheProgram)
{
    settings.setWallpaperFollowsWeather(true);
    start();
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const WallpapersTab::Cell& snow = tab->cells().at(0);

    // Its files come first: the ring shows until the store has set the picture.
    QTest::mouseClick(snow.tile, Qt::LeftButton, {}, snow.tile->rect().center());
    EXPECT_TRUE(snow.ring->isVisible());
    ASSERT_TRUE(test::waitUntil([&] { return tab->picked() == u"snow"_s; }));
    EXPECT_FALSE(snow.ring->isVisible());
    // The session's screen is of normal proportions.
    EXPECT_EQ(wallpapers->pictures().pictureFile(screen->name()), QDir(folder()).filePath(u"wheel-snow-normal.jpg"_s));
    EXPECT_EQ(defaults.text(u"lastWallpaper"_s), u"snow"_s);

    // ... the user's own picture, put up by another program, makes the program leave the
    // screens alone within a check and the second that concludes it.
    // Once the day clock has looked at the screens showing it, ...
    test::waitUntil([] { return false; }, int(wallpapers::DayClock::checkEvery * 1000) + 500);
    ASSERT_TRUE(test::setDesktopPicture(QColor(0x40, 0x80, 0x20)));
    ASSERT_TRUE(test::waitUntil([&] { return defaults.boolean(u"ownWallpaper"_s).value_or(false); },
        int((wallpapers::DayClock::checkEvery + wallpapers::DayClock::conclude) * 1000) + 500));
    EXPECT_FALSE(settings.wallpaperFollowsWeather());
}

// The user put their own picture back while the program was not running: the launch check finds
// it on the root, which names no file of the program's.
TEST_F(WallpapersDesktop, TheUsersOwnPictureFoundAtLaunchStopsTheProgram)
{
    defaults.setText(u"lastWallpaper"_s, u"snow"_s);
    settings.setWallpaperFollowsWeather(true);
    ASSERT_TRUE(test::setDesktopPicture(QColor(0x20, 0x40, 0x80)));
    start(steppedClock);
    steppedClock.advance(wallpapers::DayClock::launchCheck - 0.5);
    EXPECT_FALSE(defaults.contains(u"ownWallpaper"_s));
    steppedClock.advance(1.0);
    EXPECT_EQ(defaults.boolean(u"ownWallpaper"_s), true);
    EXPECT_FALSE(settings.wallpaperFollowsWeather());
}

// The screens the setter aims at are read when the monitors change, not at every look.
TEST_F(WallpapersDesktop, TheScreensFollowTheMonitors)
{
    start();
    const auto names = [this] {
        QStringList found;
        for (const wallpapers::PictureScreen& screen : wallpapers->setter().screens())
            found.append(screen.name);
        return found;
    };
    const QStringList before = names();
    ASSERT_EQ(before.size(), 1);
    const auto xrandr = [](const QStringList& arguments) { return test::runTool(u"xrandr"_s, arguments); };
    const bool split = xrandr({u"--setmonitor"_s, u"wallpapers-left"_s, u"960/254x1080/286+0+0"_s, u"screen"_s}) == 0
        && xrandr({u"--setmonitor"_s, u"wallpapers-right"_s, u"960/254x1080/286+960+0"_s, u"none"_s}) == 0;
    const bool followed = split && test::waitUntil([&] {
        const QStringList now = names();
        return now.contains(u"wallpapers-left"_s) && now.contains(u"wallpapers-right"_s);
    });
    xrandr({u"--delmonitor"_s, u"wallpapers-right"_s});
    xrandr({u"--delmonitor"_s, u"wallpapers-left"_s});
    EXPECT_TRUE(split);
    EXPECT_TRUE(followed);
    EXPECT_TRUE(test::waitUntil([&] { return names() == before; }));
}

} // namespace
} // namespace nivola::app
