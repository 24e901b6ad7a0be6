#include "desktop_snow.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/frame_beat.h"
#include "platform/render_surface.h"
#include "platform/window_levels.h"
#include "support/manual_clock.h"
#include "support/wait.h"
#include "support/x11_tools.h"
#include "weather/frame_rate.h"
#include "weather/layer.h"
#include "weather/screen_spot.h"
#include "weather/snow_screen.h"
#include "weather/weather_levels.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <utility>

namespace nivola::weather {
namespace {

using namespace Qt::StringLiterals;
using test::sky;

// Desktop beside the second terminal, level with it.
const QRect besideTwo(1550, 320, 350, 240);

class SnowScreenDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_desktop);
        const auto terminals = test::sessionTerminals();
        ASSERT_TRUE(terminals) << "the session's xterms are missing";
        m_one = terminals->one;
        m_two = terminals->two;
        // Nothing of ours is on the screen, so the desktop's bare parts show no snow.
        ASSERT_EQ(test::snowThreads(), 0);
    }

    static ScreenSpot primary()
    {
        return screenSpots({QGuiApplication::primaryScreen()}, CoordinateSpace::current()).front();
    }
    std::unique_ptr<SnowScreen> make(bool behind, bool above, Clock& clock = Clock::system(), bool paint = false)
    {
        SnowScreen::Services services{m_desktop->levels(), clock};
        services.paintWeather = paint;
        return SnowScreen::make(primary(), ScreenWeather::snow, nullptr, behind, above, services);
    }
    static bool drew(const SnowScreen& screen, std::uint64_t frames = 20)
    {
        return test::waitUntil([&] { return screen.loop().framesDrawn() > frames; }, 20000);
    }
    std::optional<int> level(const QWindow& window) const { return m_desktop->levels().level(window); }
    bool split(SnowScreen& screen)
    {
        return screen.loop().locked([&](SnowLoop::Shared& shared, Falling& fall) {
            return shared.aboveLayer != nullptr && test::snowOf(fall).split();
        });
    }

    test::ManualClock m_clock;
    std::unique_ptr<Desktop> m_desktop = Desktop::open(m_clock);
    xcb_window_t m_one = 0;
    xcb_window_t m_two = 0;
};

TEST_F(SnowScreenDesktop, SnowsOverTheDesktopAndWindowsWithoutTakingTheirClicks)
{
    ASSERT_EQ(test::runTool(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, QString::number(m_two)}), 0);
    ASSERT_TRUE(test::waitUntil([&] { return test::activeWindow() == m_two; }));
    const QRect terminal = test::rootGeometry(m_one);
    const QImage before = test::grabScreen();
    ASSERT_LT(test::snowOnDesktop(before, sky), 10);

    auto screen = make(false, false);
    ASSERT_TRUE(screen) << "no snow renderer in the desktop session";
    EXPECT_EQ(test::snowThreads(), 1);
    ASSERT_TRUE(drew(*screen));
    const auto panel = xcb_window_t(screen->window().winId());

    // Flakes show over the desktop, and the terminal under the panel still shows.
    QImage after;
    EXPECT_TRUE(test::waitUntil([&] {
        after = test::grabScreen();
        return test::snowOnDesktop(after, sky) > 40;
    })) << "snow pixels: "
        << test::snowOnDesktop(after, sky);
    EXPECT_LT(test::changed(before, after, terminal.adjusted(4, 4, -4, -4)), 0.1);

    // No taskbar entry: the window manager does not even know the panel.
    EXPECT_TRUE(test::overrideRedirect(panel));
    const std::vector<xcb_window_t> clients = test::clientList();
    EXPECT_EQ(std::find(clients.begin(), clients.end(), panel), clients.end());

    // A click on the terminal, through the panel, reaches it.
    const QPoint probe = terminal.center();
    ASSERT_TRUE(test::click(probe));
    EXPECT_TRUE(test::waitUntil([&] { return test::activeWindow() == m_one; })) << "the click did not reach the xterm";

    // Stopping the weather leaves neither the panel nor its thread.
    screen.reset();
    EXPECT_EQ(test::snowThreads(), 0);
    EXPECT_FALSE(test::windowExists(panel));
}

TEST_F(SnowScreenDesktop, BehindWindowsSnowsOnlyOnTheDesktop)
{
    const QRect terminal = test::rootGeometry(m_two).adjusted(4, 4, -4, -4);
    auto screen = make(true, false);
    ASSERT_TRUE(screen);
    EXPECT_EQ(level(screen->window()), weatherLevel::behind);
    ASSERT_TRUE(drew(*screen));
    // Once snow falls past the terminal, it falls behind it: the terminal shows as it does with
    // no weather at all.
    QImage snowing;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            snowing = test::grabScreen();
            return test::snowOnDesktop(snowing, besideTwo) > 40;
        },
        40000));
    screen.reset();
    const QImage bare = test::settledTerminal(terminal);
    EXPECT_EQ(test::changed(bare, snowing, terminal), 0) << "snow fell in front of the window";
}

TEST_F(SnowScreenDesktop, BehindWindowsTheSnowOnWindowTopsShowsInFrontOnlyWithAnAbovePanel)
{
    const QRect terminal = test::rootGeometry(m_two);
    // The snow lies on the terminal's top edge and reaches over its title bar.
    const QRect titleBar(terminal.left() + 40, terminal.top() - 10, terminal.width() - 80, 8);
    for (const auto& [above, paint] : {std::pair(true, false), std::pair(false, false), std::pair(true, true)}) {
        SCOPED_TRACE(paint ? "painted" : "drawn");
        // The panels of the round before may still show for a moment.
        const QImage before = test::settledScreen(titleBar);
        auto screen = make(true, above, Clock::system(), paint);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->painted(), paint);
        SnowLedge top;
        top.id = m_two;
        top.frame = QRectF(terminal.left(), 1080 - terminal.bottom() - 1, terminal.width(), terminal.height());
        top.seenAt = mediaTime();
        screen->loop().locked([&](SnowLoop::Shared&, Falling& fall) {
            fall.setLedges({top}, false, 0.2F);
            SnowDrift& drift = *test::snowOf(fall).field().ledges().at(m_two);
            drift.heights.assign(drift.heights.size(), 12);
            drift.updateShape();
        });
        ASSERT_TRUE(drew(*screen));
        if (above) {
            EXPECT_TRUE(test::waitUntil([&] { return test::changed(before, test::grabScreen(), titleBar) > 0.5; }))
                << "the snow on the window's top does not show in front of it";
            // Once it is gone, nothing of it stays in front.
            screen->loop().locked([&](SnowLoop::Shared&, Falling& fall) {
                test::snowOf(fall).setKeepClear(true);
                SnowDrift& drift = *test::snowOf(fall).field().ledges().at(m_two);
                drift.heights.assign(drift.heights.size(), 0);
                drift.updateShape();
            });
            EXPECT_TRUE(test::waitUntil([&] { return test::changed(before, test::grabScreen(), titleBar) == 0; }))
                << "the snow that went still shows";
        } else {
            test::waitUntil([] { return false; }, 300);
            EXPECT_EQ(test::changed(before, test::grabScreen(), titleBar), 0) << "snow behind windows showed in front";
        }
    }
}

TEST_F(SnowScreenDesktop, PlacesTheWeatherInStepsAndOnlyForTheLastCall)
{
    auto screen = make(false, false, m_clock);
    ASSERT_TRUE(screen);
    EXPECT_EQ(level(screen->window()), weatherLevel::front);
    EXPECT_EQ(screen->above(), nullptr);

    // Behind the windows with an above panel: the above panel takes the window-top snow first,
    // and the main panel goes behind 0.1 s later.
    screen->place(true, true);
    ASSERT_NE(screen->above(), nullptr);
    EXPECT_TRUE(screen->above()->isVisible());
    EXPECT_EQ(level(*screen->above()), weatherLevel::front);
    EXPECT_FALSE(split(*screen));
    m_clock.advance(0.1);
    EXPECT_TRUE(split(*screen));
    EXPECT_EQ(level(screen->window()), weatherLevel::front);
    m_clock.advance(0.1);
    EXPECT_EQ(level(screen->window()), weatherLevel::behind);
    ASSERT_TRUE(drew(*screen));

    // Quickly in front, behind and in front again: only the last call acts, at once.
    QPointer<QWindow> above = screen->above();
    screen->place(false, false);
    screen->place(true, true);
    screen->place(false, false);
    EXPECT_EQ(level(screen->window()), weatherLevel::front);
    EXPECT_EQ(screen->above(), nullptr);
    EXPECT_FALSE(split(*screen));
    m_clock.advance(0.5);
    EXPECT_EQ(level(screen->window()), weatherLevel::front);
    EXPECT_FALSE(split(*screen));
    // The render thread lets go of it once its context has gone, and the deletion comes back to
    // this thread (outside an event loop only as asked for).
    EXPECT_TRUE(test::waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return above.isNull();
    })) << "the dropped above panel stays";
}

TEST_F(SnowScreenDesktop, LiftingMovesTheSnowAboveTheDockButLeavesAPanelBehindWindowsThere)
{
    struct Case {
        bool behind;
        bool above;
        int mainLifted; // the main panel's level while lifted
    };
    const std::array cases{
        Case{false, false, weatherLevel::lifted},
        Case{true, true, weatherLevel::behind},
        Case{true, false, weatherLevel::behind},
    };
    for (const Case& c : cases) {
        auto screen = make(c.behind, c.above, m_clock);
        ASSERT_TRUE(screen);
        const int unlifted = c.behind ? weatherLevel::behind : weatherLevel::front;
        screen->setLifted(true);
        EXPECT_EQ(level(screen->window()), c.mainLifted) << "behind " << c.behind;
        if (c.above) {
            EXPECT_EQ(level(*screen->above()), weatherLevel::lifted);
        }
        EXPECT_TRUE(
            screen->loop().locked([](SnowLoop::Shared&, Falling& fall) { return test::snowOf(fall).lifted(); }));
        screen->setLifted(false);
        EXPECT_EQ(level(screen->window()), unlifted) << "behind " << c.behind;
        if (c.above) {
            EXPECT_EQ(level(*screen->above()), weatherLevel::front);
        }
    }
}

TEST_F(SnowScreenDesktop, HiddenPanelsStopDrawingAndShowingThemAgainGoesOn)
{
    auto screen = make(true, true, m_clock);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(drew(*screen));
    screen->setShown(false);
    EXPECT_FALSE(screen->window().isVisible());
    EXPECT_FALSE(screen->above()->isVisible());
    ASSERT_TRUE(test::waitUntil([&] { return !screen->visible(); }));
    test::waitUntil([] { return false; }, 200); // a frame under way ends
    const std::uint64_t frames = screen->loop().framesDrawn();
    test::waitUntil([] { return false; }, 300);
    EXPECT_EQ(screen->loop().framesDrawn(), frames) << "a hidden screen drew";

    m_clock.advance(3);
    screen->setShown(true);
    EXPECT_DOUBLE_EQ(screen->shownAt(), m_clock.now());
    EXPECT_TRUE(screen->window().isVisible());
    EXPECT_TRUE(screen->above()->isVisible());
    EXPECT_TRUE(drew(*screen, frames + 10));
}

// Where no compositor runs, the weather draws the desktop's picture itself. A picture unlike
// the session's shows that the panel draws its own: its top half red, its bottom half green.
TEST_F(SnowScreenDesktop, AnOpaquePanelDrawsTheDesktopPictureUnderTheSnowBehindTheWindows)
{
    const QRect terminal = test::rootGeometry(m_two).adjusted(4, 4, -4, -4);
    const QRect lowDesktop(0, 700, 600, 200); // left of the Dock, below the terminals
    const QImage bare = test::settledTerminal(terminal);
    QImage picture(1920, 1080, QImage::Format_RGB32);

    // Asked for an above panel in front of the windows: an opaque screen has none and stays behind.
    // Painted by the processor too.
    for (const bool paint : {false, true}) {
        SCOPED_TRACE(paint ? "painted" : "drawn");
        picture.fill(Qt::darkGreen);
        QPainter(&picture).fillRect(0, 0, 1920, 540, Qt::darkRed);
        SnowScreen::Services services{m_desktop->levels(), m_clock};
        services.paintWeather = paint;
        auto screen = SnowScreen::make(primary(), ScreenWeather::snow, nullptr, false, true, services, picture);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->painted(), paint);
        EXPECT_EQ(level(screen->window()), weatherLevel::behind);
        EXPECT_EQ(screen->above(), nullptr);
        ASSERT_TRUE(drew(*screen));
        QImage shot;
        EXPECT_TRUE(test::waitUntil([&] {
            shot = test::grabScreen();
            return test::colourShare(shot, sky, Qt::darkRed) > 0.8
                && test::colourShare(shot, lowDesktop, Qt::darkGreen) > 0.8;
        })) << "red above: "
            << test::colourShare(shot, sky, Qt::darkRed)
            << ", green below: " << test::colourShare(shot, lowDesktop, Qt::darkGreen);
        EXPECT_EQ(test::changed(bare, shot, terminal), 0) << "the panel covered a window";

        // A new picture reaches the panel it was made for.
        picture.fill(Qt::darkMagenta);
        screen->setBackdrop(picture);
        EXPECT_TRUE(test::waitUntil([&] { return test::colourShare(test::grabScreen(), sky, Qt::darkMagenta) > 0.8; }));
        screen.reset();
        test::settledTerminal(terminal);
    }
}

// Where the weather is to be painted without OpenGL, it asks for no renderer and its panels have
// no OpenGL surface, whichever weather it is.
TEST_F(SnowScreenDesktop, PaintedWeatherUsesNoOpenGL)
{
    static int asked = 0;
    SnowScreen::Services services{m_desktop->levels(), m_clock, [] {
                                      ++asked;
                                      return SnowRenderer::shared();
                                  }};
    services.rainRenderer = [] {
        ++asked;
        return RainRenderer::shared();
    };
    services.sakuraRenderer = [] {
        ++asked;
        return SakuraRenderer::shared();
    };
    services.fireflyRenderer = [] {
        ++asked;
        return FireflyRenderer::shared();
    };
    services.starfallRenderer = [] {
        ++asked;
        return StarfallRenderer::shared();
    };
    services.paintWeather = true;
    auto screen = SnowScreen::make(primary(), ScreenWeather::snow, nullptr, true, true, services);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->painted());
    ASSERT_NE(screen->above(), nullptr);
    for (const QWindow* panel : {static_cast<QWindow*>(&screen->window()), static_cast<QWindow*>(screen->above())})
        EXPECT_EQ(panel->surfaceType(), QSurface::RasterSurface);
    ASSERT_TRUE(drew(*screen));
    EXPECT_TRUE(test::waitUntil([&] { return test::snowOnDesktop(test::grabScreen(), besideTwo) > 40; }, 40000))
        << "no painted snow shows";
    screen.reset();

    // The other weathers show on the desktop's bare sky.
    const QImage bare = test::grabScreen();
    for (const ScreenWeather weather : {ScreenWeather::rain, ScreenWeather::sakura, ScreenWeather::leaves,
             ScreenWeather::fireflies, ScreenWeather::starfall}) {
        SCOPED_TRACE(int(weather));
        auto other = SnowScreen::make(primary(), weather, nullptr, true, true, services);
        ASSERT_TRUE(other);
        EXPECT_TRUE(other->painted());
        EXPECT_EQ(other->window().surfaceType(), QSurface::RasterSurface);
        EXPECT_EQ(other->above(), nullptr);
        ASSERT_TRUE(drew(*other));
        EXPECT_TRUE(test::waitUntil([&] { return test::changed(bare, test::grabScreen(), sky) > 0.0005; }, 20000))
            << "the painted weather does not show";
        other.reset();
    }
    EXPECT_EQ(asked, 0);
}

// The painted snow's frames wake the desk's ticks, one each at most; OpenGL's swaps keep their
// own pace and wake none.
TEST_F(SnowScreenDesktop, OnlyThePaintedSnowsFramesWakeTheDesk)
{
    int ticks = 0;
    FrameBeat& beat = m_desktop->frames();
    beat.follow([&ticks] { ++ticks; }, 60);
    for (const bool paint : {true, false}) {
        SCOPED_TRACE(paint ? "painted" : "OpenGL");
        ticks = 0;
        SnowScreen::Services services{m_desktop->levels(), m_clock};
        services.paintWeather = paint;
        services.beat = &beat;
        auto screen = SnowScreen::make(primary(), ScreenWeather::snow, nullptr, true, false, services);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(drew(*screen, 30));
        const std::uint64_t frames = screen->loop().framesDrawn();
        screen.reset();
        QCoreApplication::sendPostedEvents();
        if (paint) {
            EXPECT_GE(ticks, 10);
            EXPECT_LE(std::uint64_t(ticks), frames + 2);
        } else {
            EXPECT_EQ(ticks, 0);
        }
    }
    beat.follow({});
}

TEST_F(SnowScreenDesktop, NoRendererMeansNoScreenAndNoPanel)
{
    const int windows = int(QGuiApplication::allWindows().size());
    const SnowScreen::Services services{
        m_desktop->levels(), m_clock, [] { return static_cast<SnowRenderer*>(nullptr); }};
    EXPECT_EQ(SnowScreen::make(primary(), ScreenWeather::snow, nullptr, false, true, services), nullptr);
    SnowScreen::Services noRain{m_desktop->levels(), m_clock};
    noRain.rainRenderer = [] { return static_cast<RainRenderer*>(nullptr); };
    EXPECT_EQ(SnowScreen::make(primary(), ScreenWeather::rain, nullptr, false, false, noRain), nullptr);
    EXPECT_EQ(int(QGuiApplication::allWindows().size()), windows);
    EXPECT_EQ(test::snowThreads(), 0);
}

TEST_F(SnowScreenDesktop, CoversItsScreenAtTheScreensRates)
{
    auto screen = make(false, false, m_clock);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->window().geometry(), QRect(0, 0, 1920, 1080));
    EXPECT_EQ(screen->loop().locked([](SnowLoop::Shared& shared, Falling&) { return shared.steadyRate; }), 60);
    EXPECT_EQ(screen->loop().dragRate(), dragFrameRate(float(primary().fastest)));
    EXPECT_TRUE(screen->shown());
}

} // namespace
} // namespace nivola::weather
