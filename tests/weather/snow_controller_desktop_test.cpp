#include "controller_fakes.h"
#include "core/core_fixtures.h"
#include "desktop_snow.h"
#include "platform/root_windows.h"
#include "support/wait.h"
#include "support/x11_tools.h"
#include "weather/layer.h"

#include "core/app_settings.h"
#include "platform/application_quits.h"
#include "platform/clock.h"
#include "platform/compositor.h"
#include "platform/coordinate_space.h"
#include "platform/desktop.h"
#include "platform/desktop_background.h"
#include "platform/desktop_entries.h"
#include "platform/dock_watch.h"
#include "platform/render_surface.h"
#include "platform/window_levels.h"
#include "weather/snow_controller.h"
#include "weather/snow_screen.h"
#include "weather/weather_levels.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <numeric>
#include <unistd.h>
#include <utility>

namespace nivola::weather {
namespace {

using namespace Qt::StringLiterals;
using test::sky;

// How much lies on one drift: its area in square points.
float areaOf(const SnowDrift& drift)
{
    return 2 * std::accumulate(drift.heights.begin(), drift.heights.end(), 0.0F);
}

QString tool(const QStringList& arguments)
{
    QByteArray output;
    test::runTool(u"xdotool"_s, arguments, &output);
    return QString::fromUtf8(output).trimmed();
}

// Processes spinning on every core while it lives.
class CpuHog {
public:
    CpuHog()
    {
        for (int core = 0; core < QThread::idealThreadCount(); ++core) {
            auto& spinner = m_spinners.emplace_back(std::make_unique<QProcess>());
            spinner->start(u"sh"_s, {u"-c"_s, u"while :; do :; done"_s});
        }
    }
    ~CpuHog()
    {
        for (const auto& spinner : m_spinners) {
            spinner->kill();
            spinner->waitForFinished();
        }
    }
    CpuHog(const CpuHog&) = delete;
    CpuHog& operator=(const CpuHog&) = delete;

private:
    std::vector<std::unique_ptr<QProcess>> m_spinners;
};

// The weather controller on the real desktop: its readings, its panels and render loops, with
// heavy snow so that it piles up quickly.
class WeatherDesktop : public test::SettingsTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_desktop);
        const auto terminals = test::sessionTerminals();
        ASSERT_TRUE(terminals) << "the session's xterms are missing";
        m_one = terminals->one;
        m_two = terminals->two;
        ASSERT_EQ(test::snowThreads(), 0);
        launch();
        settings().setWeather(ScreenWeather::snow);
    }

    void TearDown() override { m_weather.reset(); }

    // The program's own weather engine on this desktop, with heavy snow.
    SnowController& weather()
    {
        settings().setHeavySnow(true);
        m_weather = SnowController::onDesktop(settings(), nullptr, *m_desktop, Clock::system(), m_power, events());
        return *m_weather;
    }

    // The program's screens are snow screens while it snows.
    SnowScreen& screen(size_t index = 0) const
    {
        return static_cast<SnowScreen&>(*m_weather->screens().at(index).panels);
    }

    // The snow lying on ledge `id` of the first screen (0: the Dock); none while it is no ledge.
    std::optional<float> lyingOn(std::uint32_t id) const
    {
        return screen().loop().locked([&](SnowLoop::Shared&, Falling& fall) -> std::optional<float> {
            const auto& ledges = test::snowOf(fall).field().ledges();
            const auto drift = ledges.find(id);
            return drift == ledges.end() ? std::nullopt : std::optional(areaOf(*drift->second));
        });
    }
    float onGround() const
    {
        return screen().loop().locked(
            [&](SnowLoop::Shared&, Falling& fall) { return areaOf(test::snowOf(fall).field().ground()); });
    }
    // A minute of weather, which a machine drawing slowly in software stretches.
    static constexpr int aMinuteOfSnow = 120000;

    bool snowLiesOn(std::uint32_t id, float area, int milliseconds = aMinuteOfSnow) const
    {
        return test::waitUntil([&] { return lyingOn(id).value_or(0) > area; }, milliseconds);
    }

    // The frame of a client (title bar included) in root pixels.
    static QRect frameOf(xcb_window_t client) { return test::outerGeometry(test::topLevelOf(client)); }
    static void moveFrame(xcb_window_t client, QPoint to)
    {
        tool({u"windowmove"_s, QString::number(client), QString::number(to.x()), QString::number(to.y())});
    }

    // The share of snow-white pixels in the band of rows just above a frame's top edge.
    static double snowAbove(const QImage& image, const QRect& frame)
    {
        const QRect band(frame.left() + 30, frame.top() - 4, frame.width() - 60, 3);
        return double(test::snowOnDesktop(image, band)) / double(band.width() * band.height());
    }

    std::unique_ptr<Desktop> m_desktop = Desktop::open(Clock::system());
    std::unique_ptr<SnowController> m_weather;
    xcb_window_t m_one = 0;
    xcb_window_t m_two = 0;
};

TEST_F(WeatherDesktop, SnowComesToLieOnWindowsTheDockAndTheGround)
{
    weather();
    ASSERT_EQ(m_weather->screens().size(), 1U) << "no snow renderer in the desktop session";
    // Within a minute: flakes take the better part of it to reach the bottom, and the Dock's
    // ledge is narrow. Ledges are named by their window; the Dock's is 0.
    const bool lying = test::waitUntil(
        [&] { return lyingOn(m_one).value_or(0) > 1500 && lyingOn(0).value_or(0) > 10 && onGround() > 500; },
        aMinuteOfSnow);
    ASSERT_TRUE(lying) << "on the terminal " << lyingOn(m_one).value_or(-1) << ", on the Dock "
                       << lyingOn(0).value_or(-1) << ", on the ground " << onGround();

    // On screen: a white band along the terminal's top edge, where the sky beside it shows only
    // the odd flake.
    const QImage shot = test::grabScreen();
    const QRect terminal = frameOf(m_one);
    EXPECT_GT(snowAbove(shot, terminal), 0.6);
    EXPECT_LT(snowAbove(shot, QRect(1500, terminal.top(), 400, 100)), 0.2);
}

TEST_F(WeatherDesktop, AMovedWindowCarriesItsSnowAndAHardShakeThrowsItOff)
{
    ASSERT_TRUE(settings().shakeSnowOff());
    const QRect start = frameOf(m_two);
    weather();
    ASSERT_TRUE(snowLiesOn(m_two, 1500));

    // Gently, step by step: the snow stays on.
    for (int step = 1; step <= 10; ++step) {
        moveFrame(m_two, start.topLeft() + QPoint(0, 8 * step));
        QThread::msleep(100);
        QCoreApplication::processEvents();
    }
    const QRect moved = frameOf(m_two);
    ASSERT_EQ(moved.topLeft(), start.topLeft() + QPoint(0, 80));
    const float carried = lyingOn(m_two).value_or(0);
    test::waitUntil([] { return false; }, 1000); // time to lose it, were it to go
    EXPECT_GT(lyingOn(m_two).value_or(0), 1000);
    EXPECT_TRUE(test::waitUntil([&] { return snowAbove(test::grabScreen(), moved) > 0.5; }))
        << "the carried snow does not show on the moved window";

    // Hard to and fro: it flies off. A machine drawing slowly in software sees fewer of the
    // jolts, so the shaking goes on in bursts until the snow is off, for a few seconds at most;
    // light snow from here on, so that what falls meanwhile does not cover up what flew off.
    settings().setHeavySnow(false);
    const auto shakenOff = [&] {
        for (int step = 0; step < 40; ++step) {
            moveFrame(m_two, moved.topLeft() + QPoint(step % 2 ? 200 : -200, 0));
            QThread::msleep(10);
            QCoreApplication::processEvents();
        }
        moveFrame(m_two, moved.topLeft());
        return test::waitUntil([&] { return lyingOn(m_two).value_or(0) < carried * 0.4F; }, 1000);
    };
    bool off = false;
    for (int burst = 0; burst < 8 && !off; ++burst)
        off = shakenOff();
    EXPECT_TRUE(off) << "carried " << carried << ", still on " << lyingOn(m_two).value_or(0);
    moveFrame(m_two, start.topLeft());
    ASSERT_TRUE(test::waitUntil([&] { return frameOf(m_two) == start; }));
}

TEST_F(WeatherDesktop, MinimisingHidesAWindowsSnowAndClosingDropsIt)
{
    // Under open sky, away from the session's terminals that would catch its snow.
    QProcess terminal;
    terminal.start(u"xterm"_s, {u"-title"_s, u"nivola-weather-xterm"_s, u"-geometry"_s, u"80x6+1400+720"_s});
    ASSERT_TRUE(terminal.waitForStarted());
    std::optional<xcb_window_t> client;
    ASSERT_TRUE(test::waitUntil([&] { return (client = test::clientNamed(u"nivola-weather-xterm"_s)).has_value(); }));
    weather();
    ASSERT_TRUE(snowLiesOn(*client, 800));
    const QRect frame = frameOf(*client);

    tool({u"windowminimize"_s, QString::number(*client)});
    EXPECT_TRUE(test::waitUntil([&] { return !lyingOn(*client); })) << "its ledge stays";
    EXPECT_TRUE(test::waitUntil([&] { return snowAbove(test::grabScreen(), frame) < 0.2; })) << "its snow still shows";

    ASSERT_TRUE(test::activate(*client));
    EXPECT_TRUE(test::waitUntil([&] { return lyingOn(*client).has_value(); }));
    terminal.terminate();
    ASSERT_TRUE(terminal.waitForFinished(5000));
    EXPECT_TRUE(test::waitUntil([&] { return !lyingOn(*client); }));
}

TEST_F(WeatherDesktop, TheProgramsOwnTitledWindowsCarrySnowItsFramelessOnesDoNot)
{
    QWidget titled;
    titled.setWindowTitle(u"nivola-own-window"_s);
    titled.setGeometry(1300, 600, 400, 200);
    QWidget frameless(nullptr, Qt::FramelessWindowHint);
    frameless.setGeometry(300, 600, 400, 200);
    titled.show();
    frameless.show();
    ASSERT_TRUE(test::waitUntil([&] { return test::clientNamed(u"nivola-own-window"_s).has_value(); }));
    weather();
    EXPECT_TRUE(test::waitUntil([&] { return lyingOn(std::uint32_t(titled.winId())).has_value(); }))
        << "the titled window is no ledge";
    EXPECT_FALSE(lyingOn(std::uint32_t(frameless.winId()))) << "the frameless window is a ledge";
    titled.hide();
    EXPECT_TRUE(test::waitUntil([&] { return !lyingOn(std::uint32_t(titled.winId())); }));
}

TEST_F(WeatherDesktop, TheDesktopsReduceAnimationsCalmsTheSnowMadeAfterIt)
{
    const auto reduced = [this] {
        return screen().loop().locked(
            [](SnowLoop::Shared&, Falling& fall) { return test::snowOf(fall).field().reduceMotion(); });
    };
    weather();
    EXPECT_FALSE(reduced());

    // KDE's animation speed set to "instant".
    QFile kdeglobals(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(u"kdeglobals"_s));
    ASSERT_TRUE(kdeglobals.open(QIODevice::WriteOnly));
    kdeglobals.write("[KDE]\nAnimationDurationFactor=0\n");
    kdeglobals.close();
    settings().setWeather(std::nullopt);
    settings().setWeather(ScreenWeather::snow);
    EXPECT_TRUE(reduced());
    kdeglobals.remove();
}

TEST_F(WeatherDesktop, TheWeatherGoesBehindWindowsAndBackWithTheSetting)
{
    ASSERT_TRUE(settings().behindWindows());
    weather();
    const auto panel = [&] { return xcb_window_t(screen().window().winId()); };
    const auto stackedBelow = [&](xcb_window_t client) {
        return test::stackingIndex(panel()) < test::stackingIndex(test::topLevelOf(client));
    };
    ASSERT_TRUE(test::waitUntil([&] { return screen().above() && stackedBelow(m_one); }));
    EXPECT_EQ(m_desktop->levels().level(screen().window()), weatherLevel::behind);
    EXPECT_EQ(m_weather->panelCount(), 2);

    settings().setBehindWindows(false);
    EXPECT_TRUE(test::waitUntil([&] { return !screen().above() && !stackedBelow(m_one) && !stackedBelow(m_two); }));
    EXPECT_EQ(m_desktop->levels().level(screen().window()), weatherLevel::front);
    EXPECT_EQ(m_weather->panelCount(), 1);

    settings().setBehindWindows(true);
    EXPECT_TRUE(test::waitUntil([&] { return screen().above() && stackedBelow(m_one) && stackedBelow(m_two); }));
    EXPECT_EQ(m_desktop->levels().level(screen().window()), weatherLevel::behind);
}

TEST_F(WeatherDesktop, ASecondScreenGetsItsOwnPanelsAndLoop)
{
    weather();
    ASSERT_EQ(m_weather->screens().size(), 1U);
    ASSERT_EQ(test::snowThreads(), 1);
    const auto monitors = [](const QStringList& arguments) { return test::runTool(u"xrandr"_s, arguments); };
    ASSERT_EQ(monitors({u"--setmonitor"_s, u"nivola-left"_s, u"960/254x1080/286+0+0"_s, u"screen"_s}), 0);
    ASSERT_EQ(monitors({u"--setmonitor"_s, u"nivola-right"_s, u"960/254x1080/286+960+0"_s, u"none"_s}), 0);
    const bool split = test::waitUntil([&] { return m_weather->screens().size() == 2; }, 10000);
    if (split) {
        EXPECT_EQ(m_weather->screens()[0].spot.frame, QRectF(0, 0, 960, 1080));
        EXPECT_EQ(m_weather->screens()[1].spot.frame, QRectF(960, 0, 960, 1080));
        EXPECT_EQ(screen(1).window().geometry(), QRect(960, 0, 960, 1080));
        EXPECT_EQ(test::snowThreads(), 2);
        EXPECT_TRUE(test::waitUntil(
            [&] { return screen(0).loop().framesDrawn() > 20 && screen(1).loop().framesDrawn() > 20; }, 20000));
    }
    monitors({u"--delmonitor"_s, u"nivola-right"_s});
    monitors({u"--delmonitor"_s, u"nivola-left"_s});
    ASSERT_TRUE(split) << "the second screen got no weather";
    EXPECT_TRUE(test::waitUntil([&] { return m_weather->screens().size() == 1 && test::snowThreads() == 1; }, 10000));
    EXPECT_EQ(m_weather->screens()[0].spot.frame, QRectF(0, 0, 1920, 1080));
}

TEST_F(WeatherDesktop, WithoutACompositorTheSnowFallsBehindTheWindowsOverTheDesktopPicture)
{
    test::LogCapture log("nivola.weather");
    const QRect terminal = test::rootGeometry(m_two).adjusted(4, 4, -4, -4);
    const QImage bare = test::settledTerminal(terminal);
    weather();
    ASSERT_EQ(m_weather->panelCount(), 2);
    const auto backed = [&](SnowController::Backing backing) {
        return m_weather->backings() == std::vector{backing} && m_weather->screens().size() == 1;
    };
    {
        const test::CompositorStopped stopped;
        ASSERT_TRUE(stopped.stopped());
        // Translucent panels would show black now: one opaque panel behind the windows takes their place.
        ASSERT_TRUE(test::waitUntil([&] { return backed(SnowController::Backing::overPicture); }, 10000));
        EXPECT_EQ(m_weather->panelCount(), 1);
        EXPECT_EQ(m_desktop->levels().level(screen().window()), weatherLevel::behind);

        // The terminals show as they do with no weather at all; the desktop shows its picture,
        // not black, with snow falling over it.
        QImage shot;
        EXPECT_TRUE(test::waitUntil(
            [&] {
                shot = test::grabScreen();
                return test::snowOnDesktop(shot, sky) > 40;
            },
            40000))
            << "snow pixels: " << test::snowOnDesktop(shot, sky);
        EXPECT_GT(test::colourShare(shot, sky, test::sessionDesktop), 0.8);
        EXPECT_EQ(test::changed(bare, shot, terminal), 0) << "the weather covered a window";
    }
    // The compositor is back, and so are the translucent panels: the main one behind the
    // windows, the one in front for the snow lying on them.
    EXPECT_TRUE(test::waitUntil(
        [&] { return backed(SnowController::Backing::translucent) && m_weather->panelCount() == 2; }, 10000));
    EXPECT_EQ(log.lines.count(u"no compositor: the weather falls behind the windows, over the desktop picture"_s), 1);
    EXPECT_EQ(log.lines.count(u"a compositor runs: the weather is translucent again"_s), 1);
}

TEST_F(WeatherDesktop, WithoutACompositorOrADesktopPictureNoWeatherShowsAndTheLogSaysWhyOnce)
{
    test::LogCapture log("nivola.weather");
    const test::DesktopPictureRemoved removed;
    const test::CompositorStopped stopped;
    ASSERT_TRUE(removed.removed() && stopped.stopped());
    ASSERT_TRUE(test::waitUntil(
        [&] { return !m_desktop->compositor().active() && m_desktop->background().picture().isNull(); }));

    weather();
    m_weather->start(ScreenWeather::snow); // built again
    EXPECT_EQ(m_weather->backings(), std::vector{SnowController::Backing::noPicture});
    EXPECT_EQ(m_weather->panelCount(), 0);
    EXPECT_EQ(test::snowThreads(), 0);
    test::waitUntil([] { return false; }, 1000);
    EXPECT_LT(test::snowOnDesktop(test::grabScreen(), sky), 10);
    EXPECT_EQ(
        log.lines.count(u"no compositor and no desktop picture to draw under the weather: no weather is shown"_s), 1);
}

TEST_F(WeatherDesktop, AnApplicationQuittingInTheRainIsStruckOnItsDockIcon)
{
    settings().setWeather(ScreenWeather::rain);
    settings().setLightning(false); // only the quit strikes
    DesktopEntries entries;
    ApplicationQuits quits(m_desktop->windows(), entries);
    m_weather = SnowController::onDesktop(settings(), nullptr, *m_desktop, Clock::system(), m_power, events(), &quits);
    ASSERT_EQ(m_weather->screens().size(), 1U) << "no rain renderer in the desktop session";

    // The session's dock shows the terminals' icon, named by their desktop entry.
    const std::vector<DesktopEntry> terminals
        = entries.matching(QStandardPaths::findExecutable(u"xterm"_s), u"xterm"_s, u"XTerm"_s);
    ASSERT_FALSE(terminals.empty()) << "no desktop entry runs xterm";
    std::optional<QRect> icon;
    const auto readIcon = [&] {
        return test::waitUntil([&] {
            const DockReading* dock = ledgeDock(m_desktop->docks().docks());
            icon.reset();
            for (const DesktopEntry& entry : terminals) {
                if (dock && dock->icons.contains(entry.url()))
                    icon = dock->icons.at(entry.url());
            }
            return icon.has_value();
        });
    };
    ASSERT_TRUE(readIcon()) << "the dock shows no icon for the terminals";

    // The icon's own opaque colour (the orange of the terminal's glyph), which the dock draws over
    // the rain: only what stands above the dock changes it. Measured against the icon at rest,
    // once the dock is done with any animation.
    const auto grabIcon = [&] {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, icon->x(), icon->y(), icon->width(), icon->height())
            .toImage();
    };
    QImage rest;
    const auto glyph = [](const QColor& c) { return c.red() > 170 && c.green() < 150 && c.blue() < 90; };
    const auto changedPixels = [&](const QImage& now) {
        int changed = 0;
        for (int y = 0; y < now.height(); ++y) {
            for (int x = 0; x < now.width(); ++x) {
                const QColor a = rest.pixelColor(x, y);
                const QColor b = now.pixelColor(x, y);
                changed += glyph(a)
                    && std::abs(b.red() - a.red()) + std::abs(b.green() - a.green()) + std::abs(b.blue() - a.blue())
                        > 90;
            }
        }
        return changed;
    };
    const auto atRest = [&] {
        return test::waitUntil([&] {
            rest = grabIcon();
            int glyphPixels = 0;
            for (int y = 0; y < rest.height(); ++y) {
                for (int x = 0; x < rest.width(); ++x)
                    glyphPixels += glyph(rest.pixelColor(x, y));
            }
            QThread::msleep(300);
            return glyphPixels > 50 && changedPixels(grabIcon()) == 0;
        });
    };

    // A program without a dock icon quits: nothing strikes.
    QProcess message;
    message.start(u"xmessage"_s, {u"-geometry"_s, u"+1400+300"_s, u"-title"_s, u"nivola-quitting-message"_s, u"bye"_s});
    ASSERT_TRUE(message.waitForStarted());
    ASSERT_TRUE(test::waitUntil([] { return test::clientNamed(u"nivola-quitting-message"_s).has_value(); }));
    message.terminate();
    ASSERT_TRUE(message.waitForFinished(5000));
    EXPECT_FALSE(test::waitUntil([&] { return m_weather->striking(); }, 2000));

    // A third terminal quits while its fellows keep the icon on the dock: lightning strikes it,
    // and the strike's panel goes a few seconds later.
    QProcess terminal;
    terminal.start(u"xterm"_s, {u"-title"_s, u"nivola-quitting-xterm"_s, u"-geometry"_s, u"40x4+1400+300"_s});
    ASSERT_TRUE(terminal.waitForStarted());
    ASSERT_TRUE(test::waitUntil([&] {
        return std::ranges::any_of(m_desktop->windows().windows(),
            [&](const ListedWindow& window) { return window.pid == int32_t(terminal.processId()); });
    }));
    // The dock may have made room for the message's item and closed it again: its items stand
    // still first.
    std::optional<QRect> seen;
    ASSERT_TRUE(test::waitUntil([&] {
        seen = icon;
        return readIcon() && icon == seen && atRest();
    }));
    terminal.terminate();
    ASSERT_TRUE(terminal.waitForFinished(5000));
    ASSERT_TRUE(test::waitUntil([&] { return m_weather->striking(); }, 5000)) << "no strike";
    // The bolt, its glowing cracks and their scorch mark cross the icon.
    int changed = 0;
    EXPECT_TRUE(test::waitUntil([&] { return (changed = changedPixels(grabIcon())) > 8; }, 10000))
        << changed << " pixels of the icon changed";
    EXPECT_TRUE(test::waitUntil([&] { return !m_weather->striking(); }, 10000)) << "the strike's panel stays";
}

TEST_F(WeatherDesktop, NeitherABusyMachineNorAStoppedProcessIsAStall)
{
    test::LogCapture log("nivola.weather");
    weather();
    ASSERT_EQ(m_weather->screens().size(), 1U);
    const WeatherScreen* built = m_weather->screens()[0].panels.get();
    ASSERT_TRUE(test::waitUntil([&] { return screen().loop().framesDrawn() > 20; }, 20000));

    // Every core busy for twice the stall time: frames come late or are dropped, but they come.
    {
        const CpuHog hog;
        const std::uint64_t before = screen().loop().framesDrawn();
        test::waitUntil([] { return false; }, 10000);
        EXPECT_GT(screen().loop().framesDrawn(), before + 10) << "no frames came under load";
    }

    // The whole process stopped for longer than the stall time, then continued.
    QProcess stopper;
    const QString pid = QString::number(::getpid());
    stopper.start(u"sh"_s, {u"-c"_s, u"sleep 0.5; kill -STOP %1; sleep 7; kill -CONT %1"_s.arg(pid)});
    ASSERT_TRUE(stopper.waitForStarted());
    ASSERT_TRUE(test::waitUntil([&] { return stopper.state() == QProcess::NotRunning; }, 20000));
    const std::uint64_t continued = screen().loop().framesDrawn();
    EXPECT_TRUE(test::waitUntil([&] { return screen().loop().framesDrawn() > continued + 20; }, 20000));

    EXPECT_EQ(m_weather->screens().at(0).panels.get(), built) << "the weather was started again";
    EXPECT_FALSE(log.lines.contains(u"weather stalled, starting it again"_s));
}

} // namespace
} // namespace nivola::weather
