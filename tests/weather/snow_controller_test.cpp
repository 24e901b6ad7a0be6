#include "controller_fakes.h"
#include "core/core_fixtures.h"
#include "support/manual_compositor.h"
#include "weather/layer.h"

#include "platform/application_quits.h"
#include "platform/window_level.h"
#include "weather/snow_controller.h"

#include <QCoreApplication>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace nivola::weather {
namespace {

using namespace Qt::StringLiterals;

constexpr double frameSeconds = 1.0 / 60;

ListedWindow window(std::uint32_t id, QRect rootFrame, int layer = windowLevel::normal, double opacity = 1.0)
{
    ListedWindow listed;
    listed.id = id;
    listed.frame = rootFrame;
    listed.layer = layer;
    listed.opacity = opacity;
    return listed;
}

// The controller on fakes of the desktop, with one 120 Hz screen of 1920x1080 (root pixels are
// points) and snow chosen.
class SnowControllerTest : public test::SettingsTest {
protected:
    void SetUp() override
    {
        launch();
        settings().setWeather(ScreenWeather::snow);
        spots = {{nullptr, QRectF(0, 0, 1920, 1080), 0, 120}};
    }

    SnowController& controller(SnowWatcher* watcher = nullptr)
    {
        m_controller = std::make_unique<SnowController>(SnowController::Services{
            .settings = settings(),
            .watcher = watcher,
            .weatherScreens = [this] { return spots; },
            .makeScreen =
                [this](const ScreenSpot& spot, ScreenWeather weather, SnowWatcher*, bool behind, bool above,
                    const QImage& backdrop) {
                    made.push_back(weather);
                    if (spot.fastest < 0) // a screen whose panels cannot be made
                        return std::unique_ptr<WeatherScreen>();
                    auto screen = std::make_unique<test::FakeScreen>(spot, behind, above, backdrop, m_clock);
                    screen->stops = &stops;
                    return std::unique_ptr<WeatherScreen>(std::move(screen));
                },
            .clock = m_clock,
            .windows = windows,
            .docks = docks,
            .input = input,
            .screenState = screenState,
            .powerSource = m_power,
            .power = power,
            .compositor = compositor,
            .background = background,
            .events = events(),
            .coordinates = [this] { return space(); },
            .publishFrameRates = [this](const QString& rates) { frameRates = rates; },
            .makeStrike = [this](const ScreenSpot& spot) -> std::unique_ptr<WeatherScreen> {
                if (!rainDrawn)
                    return nullptr;
                ++strikePanels;
                auto panel = std::make_unique<test::FakeScreen>(spot, false, false, QImage(), m_clock);
                panel->strikeLog = &strikes;
                return panel;
            },
        });
        return *m_controller;
    }

    CoordinateSpace space() const
    {
        std::vector<ScreenArea> areas;
        for (const ScreenSpot& spot : spots) {
            const QRect rect(spot.frame.x(), 1080 - spot.frame.bottom(), spot.frame.width(), spot.frame.height());
            areas.push_back({rect, 1.0, rect});
        }
        return CoordinateSpace(std::move(areas));
    }

    test::FakeScreen& screen(size_t index = 0)
    {
        return static_cast<test::FakeScreen&>(*m_controller->screens().at(index).panels);
    }

    // Steps the clock frame by frame, as the tick's timer fires.
    void run(double seconds) { m_clock.advance(seconds); }

    std::vector<ScreenSpot> spots;
    std::vector<ScreenWeather> made;
    int stops = 0;
    test::FakeWindowList windows;
    test::FakeDockWatch docks;
    test::FakeInputState input;
    test::FakeScreenState screenState;
    test::FakePowerState power;
    test::ManualCompositor compositor;
    test::FakeDesktopBackground background;
    QString frameRates;
    bool rainDrawn = true; // the panel of a strike can be made
    int strikePanels = 0; // strike panels made
    std::vector<test::FakeScreen::Strike> strikes; // every strike, in order
    std::unique_ptr<SnowController> m_controller;
};

TEST_F(SnowControllerTest, StartsTheChosenWeatherOnEveryScreenAndStopsIt)
{
    test::LogCapture log("nivola.weather");
    spots.push_back({nullptr, QRectF(1920, 0, 1280, 1024), 28, 60});
    spots.push_back({nullptr, QRectF(3200, 0, 800, 600), 0, -1}); // no panels for this one
    controller();
    ASSERT_EQ(m_controller->screens().size(), 2U);
    EXPECT_EQ(made.size(), 3U);
    EXPECT_TRUE(screen(0).behind && screen(0).above); // behind windows by default, snow lying on them in front
    EXPECT_EQ(screen(1).spot.frame, QRectF(1920, 0, 1280, 1024));
    EXPECT_EQ(screen(0).lightning, true);
    EXPECT_EQ(screen(0).rainbow, false);
    EXPECT_EQ(screen(0).feeds.size(), 1U); // the forced tick at the start
    EXPECT_TRUE(m_controller->ticking());
    EXPECT_EQ(frameRates, u"60, 60"_s);
    EXPECT_EQ(m_controller->panelCount(), 4);
    EXPECT_EQ(log.lines, QStringList{u"weather: snow"_s});

    settings().setWeather(ScreenWeather::rain);
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(made.back(), ScreenWeather::rain);
    settings().setWeather(std::nullopt);
    EXPECT_TRUE(m_controller->screens().empty());
    EXPECT_FALSE(m_controller->ticking());
    EXPECT_EQ(frameRates, QString());
    EXPECT_EQ(m_controller->panelCount(), 0);
    EXPECT_EQ(log.lines, (QStringList{u"weather: snow"_s, u"weather: rain"_s, u"weather: off"_s}));
}

TEST_F(SnowControllerTest, ThinsItsFullTicksWhileTheUserIsIdle)
{
    controller();
    const auto fullTicks = [&](double seconds) {
        const size_t before = screen().feeds.size();
        run(seconds);
        return int(screen().feeds.size() - before);
    };
    EXPECT_NEAR(fullTicks(2.0), 10, 1); // every 0.2 s
    input.reading = PointerReading{QPoint(5, 5), true};
    EXPECT_NEAR(fullTicks(1.0), 60, 1); // the button held: every frame
    input.reading = PointerReading{QPoint(5, 5), false};
    input.sinceRelease = 0.1;
    EXPECT_NEAR(fullTicks(0.5), 30, 1);
    input.sinceRelease = std::numeric_limits<double>::infinity();
    m_power.battery = true;
    run(5.1); // the power policy reads the battery
    EXPECT_TRUE(m_controller->saving());
    EXPECT_NEAR(fullTicks(2.0), 4, 1); // every 0.5 s

    // A window that moves keeps the tick quick for a second.
    windows.set({window(1, QRect(100, 100, 400, 300))});
    run(1);
    windows.set({window(1, QRect(110, 100, 400, 300))});
    EXPECT_EQ(fullTicks(frameSeconds), 1); // seen at the next frame's tick, not after the idle wait
    EXPECT_NEAR(fullTicks(0.5), 30, 1);
    run(1);
    EXPECT_NEAR(fullTicks(2.0), 4, 1);
    for (const ScreenFeed& feed : screen().feeds)
        EXPECT_LE(feed.dt, 0.25F);
}

// Around a dock that magnifies its icons, its snow gives way as far as they grow past the ledge,
// and at least 16 points.
TEST_F(SnowControllerTest, TheDocksSnowGivesWayAsFarAsItsIconsGrow)
{
    struct Row {
        std::optional<int> magnifiedSize;
        float growth;
    };
    DockReading plank;
    plank.ledge = QRect(898, 1020, 124, 60);
    controller();
    for (const Row row : {Row{std::nullopt, 0}, Row{72, 16}, Row{96, 36}, Row{120, 60}}) {
        plank.magnifiedSize = row.magnifiedSize;
        docks.set({plank});
        run(0.5);
        const std::vector<SnowLedge>& found = screen().feeds.back().ledges;
        ASSERT_EQ(found.size(), 1U);
        EXPECT_EQ(found[0].grows, row.growth) << row.magnifiedSize.value_or(0);
    }
}

TEST_F(SnowControllerTest, HandsEachScreenTheWindowTopsAndTheDock)
{
    spots.push_back({nullptr, QRectF(1920, 0, 1920, 1080), 0, 60});
    DockReading plank;
    plank.frame = QRect(0, 940, 1920, 140);
    plank.ledge = QRect(898, 1020, 124, 60);
    docks.set({plank});
    windows.set({window(3, QRect(300, 150, 300, 100), windowLevel::floating), window(1, QRect(200, 200, 500, 300)),
        window(2, QRect(2000, 300, 400, 200))});
    test::FakeWatcher watcher;
    controller(&watcher);

    const ScreenFeed& first = screen(0).feeds.back();
    ASSERT_EQ(first.ledges.size(), 2U);
    EXPECT_EQ(first.ledges[0].id, 1U);
    EXPECT_EQ(first.ledges[0].frame, QRectF(200, 580, 500, 300));
    EXPECT_EQ(first.ledges[0].blockers.size(), 1U); // the floating window over its top
    EXPECT_EQ(first.ledges[1].id, 0U); // the Dock's ledge
    EXPECT_EQ(first.ledges[1].frame, QRectF(898, 0, 124, 60));
    EXPECT_TRUE(first.ground);
    EXPECT_TRUE(first.shakeOff);
    EXPECT_FALSE(first.keepClear || first.deeper || first.early);

    const ScreenFeed& second = screen(1).feeds.back();
    ASSERT_EQ(second.ledges.size(), 1U);
    EXPECT_EQ(second.ledges[0].frame, QRectF(80, 580, 400, 200));

    ASSERT_FALSE(watcher.published.empty());
    ASSERT_EQ(watcher.published.back().size(), 2U);
    EXPECT_EQ(watcher.published.back()[1].frame, QRectF(1920, 0, 1920, 1080));
    EXPECT_EQ(watcher.published.back()[0].ledges.size(), 2U);

    // The settings reach the fields; a dock that hides keeps no snow.
    settings().setDeeperSnow(true);
    settings().setShakeSnowOff(false);
    plank.autohide = true;
    docks.set({plank});
    run(0.5);
    EXPECT_TRUE(screen(0).feeds.back().deeper);
    EXPECT_FALSE(screen(0).feeds.back().shakeOff);
    EXPECT_EQ(screen(0).feeds.back().ledges.size(), 1U);

    // A desktop switch makes the next hand-overs early for 1.5 s.
    Q_EMIT windows.desktopSwitched();
    run(0.5);
    EXPECT_TRUE(screen(0).feeds.back().early);
    run(1.5);
    EXPECT_FALSE(screen(0).feeds.back().early);
}

TEST_F(SnowControllerTest, AFullScreenWindowHidesTheWeatherOfItsScreenOnly)
{
    spots.push_back({nullptr, QRectF(1920, 0, 1920, 1080), 0, 60});
    controller();
    windows.set({window(1, QRect(0, 30, 1920, 1050))}); // maximised under a top panel
    run(0.5);
    EXPECT_FALSE(screen(0).feeds.back().ground);
    EXPECT_TRUE(screen(0).shown());
    windows.set({window(1, QRect(0, 0, 1920, 1080))}); // full screen
    run(0.5);
    EXPECT_FALSE(screen(0).shown());
    EXPECT_TRUE(screen(1).shown());
    EXPECT_EQ(m_controller->visiblePanels(), 2);
    windows.set({});
    run(0.5);
    EXPECT_TRUE(screen(0).shown());
    EXPECT_TRUE(screen(0).feeds.back().ground);
}

TEST_F(SnowControllerTest, LeavesOutFadingWindowsAndNamesTheDraggedOne)
{
    controller();
    windows.set({window(1, QRect(200, 200, 500, 300)), window(2, QRect(800, 200, 500, 300), windowLevel::normal, 0.9)});
    run(0.5);
    ASSERT_EQ(screen().feeds.back().ledges.size(), 1U); // the translucent one leaves for a second
    EXPECT_EQ(screen().feeds.back().ledges[0].id, 1U);
    run(1.2);
    EXPECT_EQ(screen().feeds.back().ledges.size(), 2U); // it stays translucent: it is back

    input.reading = PointerReading{QPoint(300, 210), true};
    run(frameSeconds);
    EXPECT_EQ(screen().dragged, 1U);
    windows.set({window(3, QRect(250, 150, 200, 200), windowLevel::floating), window(1, QRect(200, 200, 500, 300))});
    run(frameSeconds);
    EXPECT_EQ(screen().dragged, std::nullopt); // a floating window is never dragged along
    input.reading = PointerReading{QPoint(600, 210), false};
    run(frameSeconds);
    EXPECT_EQ(screen().dragged, std::nullopt);
}

TEST_F(SnowControllerTest, PlacesTheWeatherBehindOrInFrontOfWindows)
{
    controller();
    settings().setBehindWindows(false);
    EXPECT_FALSE(screen().behind || screen().above);
    EXPECT_EQ(screen().placed, 1);
    settings().setBehindWindows(true);
    EXPECT_TRUE(screen().behind && screen().above);
    settings().setWeather(ScreenWeather::rain); // built anew where the setting says
    EXPECT_TRUE(screen().behind);
    EXPECT_EQ(screen().placed, 0);
}

TEST_F(SnowControllerTest, LiftsThePanelsWhileTheSnowploughWorksOnTheirScreen)
{
    test::FakeWatcher watcher;
    controller(&watcher);
    watcher.blades[DisplayOrigin{0, 0}] = m_clock.now();
    run(0.5);
    EXPECT_TRUE(screen().lifted());
    run(3);
    EXPECT_FALSE(screen().lifted());
    watcher.blades[DisplayOrigin{0, 0}] = m_clock.now();
    settings().setThingsBehindWindows(true);
    run(0.5);
    EXPECT_FALSE(screen().lifted());
}

TEST_F(SnowControllerTest, PowerSavingHalvesTheShareAndTheFrameRate)
{
    spots.push_back({nullptr, QRectF(1920, 0, 1920, 1080), 0, 144});
    settings().setSmoothMotion(true);
    controller();
    EXPECT_EQ(frameRates, u"120, 72"_s);
    EXPECT_EQ(screen(0).steadyRate, 120);
    EXPECT_EQ(screen(0).share, 1.0F);

    m_controller->setStorm(2.5);
    m_controller->applyPower();
    EXPECT_EQ(screen(1).share, 2.5F);

    m_power.battery = true;
    run(5.1); // the power policy runs every 5 s
    EXPECT_EQ(screen(0).share, 1.25F);
    EXPECT_EQ(screen(0).steadyRate, 60);
    EXPECT_EQ(screen(1).steadyRate, 48);
    EXPECT_EQ(frameRates, u"60, 48"_s);

    m_power.battery = false;
    power.thermal = ThermalState::serious;
    run(5.1);
    EXPECT_EQ(screen(0).share, 2.5F);
    EXPECT_EQ(frameRates, u"60, 48"_s);
    power.thermal = ThermalState::nominal;
    power.low = true;
    run(5.1);
    EXPECT_EQ(screen(0).share, 1.25F);

    // Smooth motion applies on the next turn of the event loop, not at the next reading.
    power.low = false;
    run(5.1);
    settings().setSmoothMotion(false);
    EXPECT_EQ(frameRates, u"120, 72"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(frameRates, u"60, 48"_s);
}

TEST_F(SnowControllerTest, SleepAndLockHideTheWeatherUntilTheScreenIsBack)
{
    test::LogCapture log("nivola.weather");
    controller();
    screenState.sleep(true, u"login1.Lock"_s);
    EXPECT_TRUE(m_controller->asleep());
    EXPECT_FALSE(screen().shown());
    const size_t fed = screen().feeds.size();
    run(2);
    EXPECT_EQ(screen().feeds.size(), fed); // the tick stops at its first step

    screenState.sleep(false, u"login1.Unlock"_s);
    EXPECT_TRUE(screen().shown()); // at once, through the forced tick
    EXPECT_EQ(screen().feeds.size(), fed + 1);
    EXPECT_TRUE(log.lines.contains(u"asleep: login1.Lock"_s));
    EXPECT_TRUE(log.lines.contains(u"awake: login1.Unlock"_s));

    // The unlock is lost: the screen is asked again every 5 s.
    screenState.sleep(true, u"login1.PrepareForSleep"_s);
    screenState.awake = true;
    run(4.9);
    EXPECT_FALSE(screen().shown());
    run(0.2);
    EXPECT_TRUE(screen().shown());
    EXPECT_FALSE(m_controller->asleep());
    EXPECT_TRUE(log.lines.contains(u"awake: no wake or unlock arrived, but the screen is on and unlocked"_s));
}

TEST_F(SnowControllerTest, RestartsAStalledWeatherAtMostOnceAMinute)
{
    test::LogCapture log("nivola.weather");
    controller();
    run(10);
    EXPECT_EQ(made.size(), 1U);

    // The render thread gets nowhere: a restart 5 s later, then none for a minute.
    const auto stall = [&] { screen().stall(); };
    stall();
    run(4.9);
    EXPECT_EQ(made.size(), 1U);
    run(1.2);
    EXPECT_EQ(made.size(), 2U);
    const qsizetype line = log.lines.indexOf(u"weather stalled, starting it again"_s);
    ASSERT_GE(line, 0);
    EXPECT_EQ(log.types[size_t(line)], QtCriticalMsg);
    stall();
    run(50);
    EXPECT_EQ(made.size(), 2U);
    run(11);
    EXPECT_EQ(made.size(), 3U);

    // Covered or hidden panels never count as stalled.
    stall();
    screen().seen = false;
    run(100);
    EXPECT_EQ(made.size(), 3U);
    screen().seen = true;
    windows.set({window(1, QRect(0, 0, 1920, 1080))});
    run(100);
    EXPECT_FALSE(screen().shown());
    EXPECT_EQ(made.size(), 3U);
}

TEST_F(SnowControllerTest, OnlyARenderThreadGettingNowhereWhileTheTickWatchesHasStalled)
{
    controller();
    run(10);

    // Frames dropped or late under load: progress comes in fits and starts, but it comes.
    screen().stepEvery = 4;
    run(60);
    EXPECT_EQ(made.size(), 1U) << "a slow render thread counted as stalled";

    // The process was stopped for half a minute: the render thread did nothing, but neither did
    // the tick, which runs first when both go on.
    screen().stall();
    m_clock.skip(30);
    run(1);
    screen().stuck.reset();
    run(10);
    EXPECT_EQ(made.size(), 1U) << "a stopped process counted as stalled";

    // A render thread that gets nowhere is found once the tick has watched it for 5 s.
    screen().stall();
    m_clock.skip(4);
    run(4.9);
    EXPECT_EQ(made.size(), 1U);
    run(1.2);
    EXPECT_EQ(made.size(), 2U);
}

TEST_F(SnowControllerTest, RebuildsWhenTheScreensChangeUnannouncedAtMostOnceAMinute)
{
    test::LogCapture log("nivola.weather");
    controller();
    spots.push_back({nullptr, QRectF(1920, 0, 1280, 1024), 0, 60});
    run(1.1);
    EXPECT_EQ(m_controller->screens().size(), 2U);
    EXPECT_TRUE(log.lines.contains(u"weather off screen, starting it again"_s));
    ASSERT_FALSE(events().events.empty());
    EXPECT_EQ(events().events.back().name, u"error"_s);
    EXPECT_EQ(events().events.back().properties.value(u"where"_s), u"weather off screen"_s);

    spots.pop_back(); // and again at once: not before a minute has passed
    run(30);
    EXPECT_EQ(m_controller->screens().size(), 2U);
    run(31);
    EXPECT_EQ(m_controller->screens().size(), 1U);
    EXPECT_EQ(log.lines.count(u"weather off screen, starting it again"_s), 2);

    // An announced change rebuilds at once; one that leaves the frames alone only re-fits.
    spots.push_back({nullptr, QRectF(1920, 0, 1280, 1024), 0, 60});
    m_controller->screensChanged();
    EXPECT_EQ(m_controller->screens().size(), 2U);
    const size_t builds = made.size();
    m_controller->screensChanged();
    EXPECT_EQ(made.size(), builds);
    EXPECT_EQ(screen(1).refits, 1);
    spots[1].menuBar = 28; // a top panel came: built anew
    m_controller->screensChanged();
    EXPECT_EQ(made.size(), builds + 2);
}

// A desktop picture of one colour over both screens of these tests (root pixels).
QImage desktopPicture(QColor colour)
{
    QImage picture(3840, 1080, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

TEST_F(SnowControllerTest, FollowsTheCompositorBetweenTranslucentPanelsAndThePictureBehindTheWindows)
{
    test::LogCapture log("nivola.weather");
    spots.push_back({nullptr, QRectF(1920, 0, 1920, 1080), 0, 60});
    background.shown = desktopPicture(Qt::darkBlue);
    controller();
    EXPECT_TRUE(screen(0).behind && screen(0).above);
    EXPECT_TRUE(screen(0).backdrop.isNull());
    EXPECT_EQ(background.reads, 0) << "the picture is read only where it is drawn";

    // The compositor goes: every screen gets one opaque panel behind the windows, drawing the
    // desktop's picture under the weather.
    compositor.set(false);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_controller->screens().size(), 2U);
    EXPECT_EQ(made.size(), 4U);
    for (size_t i : {0U, 1U}) {
        EXPECT_TRUE(screen(i).behind && !screen(i).above);
        EXPECT_EQ(screen(i).backdrop.cacheKey(), background.shown.cacheKey());
    }
    EXPECT_EQ(m_controller->backings(),
        (std::vector{SnowController::Backing::overPicture, SnowController::Backing::overPicture}));

    // It never moves in front of the windows, and a new picture reaches it without a rebuild.
    settings().setBehindWindows(false);
    EXPECT_TRUE(screen(0).behind);
    EXPECT_EQ(screen(0).placed, 0);
    background.set(desktopPicture(Qt::darkGreen));
    QCoreApplication::processEvents();
    EXPECT_EQ(made.size(), 4U);
    EXPECT_EQ(screen(1).backdrop.cacheKey(), background.shown.cacheKey());

    // The compositor is back: translucent panels where the setting places them.
    compositor.set(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(made.size(), 6U);
    EXPECT_FALSE(screen(0).behind || screen(0).above);
    EXPECT_TRUE(screen(0).backdrop.isNull());
    EXPECT_EQ(log.lines,
        (QStringList{u"weather: snow"_s, u"weather: snow"_s,
            u"no compositor: the weather falls behind the windows, over the desktop picture"_s, u"weather: snow"_s,
            u"a compositor runs: the weather is translucent again"_s}));
}

TEST_F(SnowControllerTest, WithoutACompositorShowsNoWeatherWhereThePictureCannotBeDrawnAndSaysWhyOnce)
{
    test::LogCapture log("nivola.weather");
    spots.push_back({nullptr, QRectF(1920, 0, 1920, 1080), 0, 60});
    compositor.set(false);
    // A file manager's desktop window over the second screen, whose picture it draws itself.
    background.set(desktopPicture(Qt::darkBlue), {QRect(1920, 0, 1920, 1080)});
    controller();
    ASSERT_EQ(m_controller->screens().size(), 1U);
    EXPECT_EQ(screen(0).spot.frame, QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(m_controller->backings(),
        (std::vector{SnowController::Backing::overPicture, SnowController::Backing::desktopWindow}));

    // The picture goes: no weather at all, and a rebuild tells nothing new.
    background.set(QImage());
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_controller->screens().empty());
    EXPECT_TRUE(m_controller->ticking()) << "the weather is on, with no panels";
    const qsizetype said = log.lines.size();
    settings().setWeather(ScreenWeather::rain);
    EXPECT_TRUE(m_controller->screens().empty());
    EXPECT_EQ(log.lines.mid(said), QStringList{u"weather: rain"_s});

    // It comes back, and the desktop window has gone: weather on both screens.
    background.set(desktopPicture(Qt::darkBlue));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_controller->screens().size(), 2U);

    const QStringList told = log.lines.filter(u"compositor"_s);
    EXPECT_EQ(told,
        (QStringList{u"no compositor: the weather falls behind the windows, over the desktop picture"_s,
            u"no compositor, and a desktop window hides the desktop picture: no weather is shown there"_s,
            u"no compositor and no desktop picture to draw under the weather: no weather is shown"_s,
            u"no compositor: the weather falls behind the windows, over the desktop picture"_s}));
    EXPECT_EQ(log.types[size_t(log.lines.indexOf(told[2]))], QtWarningMsg);
}

TEST_F(SnowControllerTest, HandsLightningAndTheRainbowToEveryScreen)
{
    controller();
    m_controller->setLightning(false);
    m_controller->setRainbow(true);
    EXPECT_EQ(screen().lightning, false);
    EXPECT_EQ(screen().rainbow, true);
    settings().setWeather(ScreenWeather::rain); // new screens take the controller's values
    EXPECT_EQ(screen().lightning, false);
    EXPECT_EQ(screen().rainbow, true);
}

TEST_F(SnowControllerTest, FollowsTheWeatherSettingsOnALaterTurn)
{
    settings().setScreensOff({u"old"_s}); // the value at the start rebuilds nothing
    controller().followWeatherSettings();
    QCoreApplication::processEvents();
    const size_t builds = made.size();
    EXPECT_EQ(builds, 1U);

    settings().setHeavySnow(true);
    settings().setRainbow(true);
    settings().setLightning(false);
    settings().setScreensOff({u"other"_s});
    EXPECT_EQ(screen().share, 1.0F);
    EXPECT_EQ(made.size(), builds);
    QCoreApplication::processEvents();
    EXPECT_EQ(made.size(), builds + 1) << "switching screens off builds the panels anew, once";
    EXPECT_EQ(screen().share, float(AppSettings::heavySnowDensity));
    EXPECT_EQ(screen().rainbow, true);
    EXPECT_EQ(screen().lightning, false);

    // Heavy snow while another weather shows: the storm falls back to 1.
    settings().setWeather(ScreenWeather::rain);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen().share, 1.0F);
}

TEST_F(SnowControllerTest, TellsTheWindowsOnScreen)
{
    controller();
    ListedWindow hidden = window(2, QRect(0, 0, 100, 100));
    hidden.states.hidden = true;
    windows.set({window(1, QRect(0, 0, 1920, 1080)), hidden, window(3, QRect(0, 0, 1920, 28), windowLevel::dock)});
    const auto seen = m_controller->screenWindows();
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_EQ(seen[0], std::make_pair(0, QSizeF(1920, 1080)));
    EXPECT_EQ(seen[1].first, windowLevel::dock);
}

// Lightning from the rain on the dock icon of an application that quits: a dock at the bottom
// with the icons of two applications, and a terminal quitting.
class DockStrikeTest : public SnowControllerTest {
protected:
    void SetUp() override
    {
        SnowControllerTest::SetUp();
        settings().setWeather(ScreenWeather::rain);
        plank.frame = QRect(0, 940, 1920, 140);
        plank.ledge = QRect(898, 1020, 124, 60);
        plank.icons = {{terminal, QRect(904, 1024, 52, 52)}, {editor, QRect(964, 1024, 52, 52)}};
        docks.set({plank});
        quitting.executable = u"/usr/bin/xterm"_s;
        quitting.entries = {uxterm, terminal};
    }

    // The strikes since the last look.
    std::vector<test::FakeScreen::Strike> struck() { return std::exchange(strikes, {}); }

    const QUrl terminal = QUrl(u"file:///usr/share/applications/debian-xterm.desktop"_s);
    const QUrl uxterm = QUrl(u"file:///usr/share/applications/debian-uxterm.desktop"_s);
    const QUrl editor = QUrl(u"file:///usr/share/applications/editor.desktop"_s);
    DockReading plank;
    QuitApplication quitting;
    // Its icon's middle in the panel's coordinates (y up), and its side.
    const test::FakeScreen::Strike onTheTerminal{930, 30, 52};
};

TEST_F(DockStrikeTest, OnlyRainStrikesAndOnlyADockIconOfTheApplicationThatQuit)
{
    struct Row {
        const char* name;
        std::function<void()> arrange;
        bool strikes;
    };
    const Row rows[]{
        {"its icon on the dock", [] {}, true},
        {"its icon gone from the dock as it quit",
            [this] {
                plank.icons.erase(terminal);
                docks.set({plank});
            },
            true},
        {"its icon gone as it quit, the others then sliding into its place",
            [this] {
                plank.icons.erase(terminal);
                docks.set({plank});
                plank.icons[editor] = QRect(934, 1024, 52, 52);
                docks.set({plank});
            },
            true},
        {"an icon gone longer ago",
            [this] {
                plank.icons.erase(terminal);
                docks.set({plank});
                plank.icons.erase(editor);
                docks.set({plank});
            },
            false},
        {"snow", [this] { settings().setWeather(ScreenWeather::snow); }, false},
        {"no weather", [this] { settings().setWeather(std::nullopt); }, false},
        {"no desktop entry", [this] { quitting.entries.clear(); }, false},
        {"an entry the dock has no icon for", [this] { quitting.entries = {uxterm}; }, false},
        {"a dock that hides itself",
            [this] {
                plank.autohide = true;
                docks.set({plank});
            },
            false},
        {"no dock", [this] { docks.set({}); }, false},
        {"no compositor to draw over the dock",
            [this] {
                background.shown = QImage(1920, 1080, QImage::Format_RGB32);
                compositor.set(false);
                QCoreApplication::processEvents();
            },
            false},
        {"the weather hidden while the screen sleeps", [this] { screenState.sleep(true, u"test"_s); }, false},
        {"no rain that can be drawn", [this] { rainDrawn = false; }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        compositor.set(true);
        screenState.sleep(false, u"test"_s);
        rainDrawn = true;
        strikes.clear();
        controller();
        row.arrange();
        m_controller->applicationQuit(quitting);
        EXPECT_EQ(struck(), row.strikes ? std::vector{onTheTerminal} : std::vector<test::FakeScreen::Strike>{});
        EXPECT_EQ(m_controller->striking(), row.strikes);
        const bool reported = std::ranges::any_of(
            events().events, [](const auto& event) { return event.name == u"dock icon struck"_s; });
        EXPECT_EQ(reported, row.strikes);
        m_controller.reset();
        events().events.clear();
    }
}

TEST_F(DockStrikeTest, QuitsWithinASecondStrikeOnceAndThePanelGoesThreeSecondsAfterTheLast)
{
    spots.push_back({nullptr, QRectF(1920, 0, 1920, 1080), 0, 60});
    controller();
    m_controller->applicationQuit(quitting);
    run(0.5);
    m_controller->applicationQuit(quitting);
    EXPECT_EQ(struck(), std::vector{onTheTerminal}) << "the second came within a second";

    // Strikes in quick succession share one panel, which goes 3 s after the last.
    run(0.6);
    m_controller->applicationQuit(quitting);
    EXPECT_EQ(struck(), std::vector{onTheTerminal});
    run(2.9);
    EXPECT_TRUE(m_controller->striking());
    run(0.2);
    EXPECT_FALSE(m_controller->striking());
    EXPECT_EQ(strikePanels, 1);

    // The usage event tells the first strike of the run only.
    run(1);
    m_controller->applicationQuit(quitting);
    EXPECT_EQ(struck().size(), 1U);
    EXPECT_EQ(
        std::ranges::count_if(events().events, [](const auto& event) { return event.name == u"dock icon struck"_s; }),
        1);

    // A change of weather takes the strike's panel with the old panels.
    EXPECT_TRUE(m_controller->striking());
    settings().setWeather(ScreenWeather::snow);
    EXPECT_FALSE(m_controller->striking());
}

} // namespace
} // namespace nivola::weather
