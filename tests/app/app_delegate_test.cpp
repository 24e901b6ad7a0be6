#include "app/app_delegate.h"
#include "app/app_notifications.h"
#include "app/app_state.h"
#include "core/attention_queue.h"
#include "core/core_fixtures.h"
#include "platform/xdg_autostart.h"
#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

namespace nivola {
namespace {

using namespace Qt::StringLiterals;

// The delegate on a defaults file, events, clock and autostart folder of the test's own.
class AppDelegateTest : public test::SettingsTest {
protected:
    void SetUp() override
    {
        quietStart() = false;
        mainWindowShownAt().reset();
        launch(); // the events and the defaults the delegate uses
    }

    AppDelegate& make(QStringList arguments = {}) { return make(std::move(arguments), m_clock); }
    AppDelegate& make(QStringList arguments, Clock& clock)
    {
        m_delegate.reset();
        m_delegate = std::make_unique<AppDelegate>(AppDelegate::Services{
            stored(), m_power, events(), clock, m_autostart, m_attention, std::move(arguments), nullptr});
        return *m_delegate;
    }

    // A new launch of the program: the delegate goes first, then its defaults and events.
    void relaunch()
    {
        m_delegate.reset();
        launch();
    }

    // Every hook records its name when it runs.
    void recordHooks(LaunchHooks& hooks)
    {
        const auto note = [this](const char* name) { return [this, name] { ran.append(QString::fromLatin1(name)); }; };
        hooks.startCrashBookkeeping = note("crashes");
        hooks.installClickTracking = note("clicks");
        hooks.startSnowWorld = note("snow world");
        hooks.setPlantTreeHook = note("plant tree");
        hooks.watchFriendRequests = note("friend requests");
        hooks.startWeather = note("weather");
        hooks.restartWeather = [this](Weather) { ran.append(u"restart weather"_s); };
        hooks.startWeatherChoosers = note("choosers");
        hooks.setStorm = [this](double density) { ran.append(u"storm "_s + QString::number(density)); };
        hooks.setLightning = [this](bool on) { ran.append(on ? u"lightning on"_s : u"lightning off"_s); };
        hooks.setRainbow = [this](bool on) { ran.append(on ? u"rainbow on"_s : u"rainbow off"_s); };
        hooks.turnDecorationsOn = note("decorations");
        hooks.startWatches = note("watches");
        hooks.startFriendMatches = note("friend matches");
        hooks.startPlayer = note("player");
        hooks.startReviewSnowman = note("review snowman");
        hooks.askForReview = note("ask for review");
        hooks.repairWallpapers = note("repair wallpapers");
        hooks.startUpdater = [this](std::function<bool()> windowOpen) {
            ran.append(windowOpen ? u"updater"_s : u"updater without a test"_s);
        };
        hooks.startWallpaperStore
            = [this](bool firstRun) { ran.append(firstRun ? u"wallpaper store, first run"_s : u"wallpaper store"_s); };
        hooks.installUpdateOnQuit = note("install update");
        hooks.stopCrashBookkeeping = note("stop crashes");
    }

    const QVariantMap* launchEvent()
    {
        for (const auto& event : events().events) {
            if (event.name == u"app opened"_s)
                return &event.properties;
        }
        return nullptr;
    }

    QTemporaryDir m_home;
    XdgAutostart m_autostart{
        m_home.filePath(u"autostart"_s), {u"/usr/bin/nivola"_s, ProgramPlace::installed}, {u"--quiet"_s}};
    AttentionQueue m_attention{m_clock};
    std::unique_ptr<AppDelegate> m_delegate;
    QStringList ran;
};

TEST_F(AppDelegateTest, DecidesAQuietStartOnce)
{
    struct Case {
        const char* start;
        bool onboarded;
        double uptime;
        QStringList arguments;
        bool quiet;
        bool atLogin;
    };
    const Case cases[]{
        {"with the login", true, 120, {}, true, true},
        {"with --quiet long after", true, 5000, {u"nivola"_s, u"--quiet"_s}, true, false},
        {"by hand", true, 5000, {u"nivola"_s}, false, false},
        {"with the login before onboarding", false, 120, {u"--quiet"_s}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        m_delegate.reset();
        stored().setBoolean("seenWelcome", c.onboarded);
        launch();
        test::ManualClock sinceStart(c.uptime); // the media clock counts from the system's start
        make(c.arguments, sinceStart).applicationDidFinishLaunching();
        EXPECT_EQ(quietStart(), c.quiet);
        const QVariantMap* opened = launchEvent();
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->value(u"quiet"_s), c.quiet);
        EXPECT_EQ(opened->value(u"at_login"_s), c.atLogin);
        EXPECT_EQ(opened->value(u"onboarded"_s), c.onboarded ? u"yes"_s : u"no"_s);
        m_delegate.reset();
    }
}

TEST_F(AppDelegateTest, LaunchesEveryPartInItsOrder)
{
    AppDelegate& delegate = make();
    recordHooks(delegate.hooks);
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(ran,
        (QStringList{u"crashes"_s, u"clicks"_s, u"snow world"_s, u"plant tree"_s, u"friend requests"_s, u"weather"_s,
            u"choosers"_s, u"decorations"_s, u"watches"_s, u"friend matches"_s, u"player"_s, u"review snowman"_s,
            u"updater"_s, u"wallpaper store, first run"_s}));

    // The weather settings reach the weather on the next turn, each once.
    ran.clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (QStringList{u"storm 1"_s, u"lightning on"_s, u"rainbow off"_s}));

    ran.clear();
    m_clock.advance(AppDelegate::wallpaperRepairDelay);
    m_clock.advance(AppDelegate::reviewInterval);
    m_clock.advance(AppDelegate::reviewInterval);
    EXPECT_EQ(ran, (QStringList{u"repair wallpapers"_s, u"ask for review"_s, u"ask for review"_s}));

    // A burst of screen changes repairs the desktop pictures once, two seconds after the last.
    ran.clear();
    QScreen* screen = QGuiApplication::primaryScreen();
    for (int i = 0; i < 3; ++i) {
        Q_EMIT screen->geometryChanged(screen->geometry());
        m_clock.advance(0.5);
    }
    EXPECT_TRUE(ran.isEmpty());
    m_clock.advance(AppDelegate::screenChangeSettle);
    EXPECT_EQ(ran, QStringList{u"repair wallpapers"_s});

    ran.clear();
    delegate.applicationWillTerminate();
    EXPECT_EQ(ran, (QStringList{u"install update"_s, u"stop crashes"_s}));
}

TEST_F(AppDelegateTest, TheWeatherFollowsItsSettingsOnTheNextTurn)
{
    AppDelegate& delegate = make();
    recordHooks(delegate.hooks);
    delegate.settings().setScreensOff({u"old"_s});
    delegate.applicationDidFinishLaunching();
    QCoreApplication::processEvents();
    ran.clear();

    AppSettings& s = delegate.settings();
    s.setWeather(ScreenWeather::snow);
    s.setHeavySnow(true);
    s.setScreensOff({u"screen"_s});
    s.setRainbow(true);
    s.setLightning(false);
    EXPECT_TRUE(ran.isEmpty()) << "delivered on a later turn";
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran.contains(u"storm 2.5"_s));
    EXPECT_EQ(ran.count(u"restart weather"_s), 1);
    EXPECT_TRUE(ran.contains(u"rainbow on"_s));
    EXPECT_TRUE(ran.contains(u"lightning off"_s));

    // Heavy snow while another weather shows leaves the storm at 1.
    ran.clear();
    s.setWeather(ScreenWeather::rain);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran.last(), u"storm 1"_s);
}

TEST_F(AppDelegateTest, PassesEverySettingsChangeOn)
{
    AppDelegate& delegate = make();
    delegate.applicationDidFinishLaunching();
    QSignalSpy changed(&delegate, &AppDelegate::changed);
    delegate.settings().setLanguage(Language::de);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(AppDelegateTest, TheLaunchEventTellsTheChoices)
{
    stored().setTexts("visitorsAway", {u"yeti"_s, u"elves"_s});
    stored().setBoolean("trainVisits", true);
    stored().setText("weather", u"leaves"_s);
    launch();
    AppDelegate& delegate = make();
    delegate.hooks.savedDecorationCount = [] { return 4; };
    delegate.launchAtLogin().setLaunchAtLogin(true);
    delegate.applicationDidFinishLaunching();
    const QVariantMap* opened = launchEvent();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->value(u"effect"_s), u"leaves"_s);
    EXPECT_EQ(opened->value(u"shown"_s), u"leaves"_s);
    EXPECT_EQ(opened->value(u"language"_s), u"en"_s);
    EXPECT_EQ(opened->value(u"wind"_s), u"none"_s);
    EXPECT_EQ(opened->value(u"visitors_away"_s).toStringList(), (QStringList{u"elves"_s, u"yeti"_s}));
    EXPECT_EQ(opened->value(u"launch_at_login"_s), true);
    EXPECT_EQ(opened->value(u"decorations"_s), 4);
    EXPECT_EQ(opened->value(u"behind_windows"_s), true);
    EXPECT_EQ(opened->size(), 22);
}

TEST_F(AppDelegateTest, FinishingOnboardingTurnsLaunchAtLoginOnOnce)
{
    AppDelegate& delegate = make();
    delegate.applicationDidFinishLaunching();
    EXPECT_FALSE(QFile::exists(m_autostart.path()));
    delegate.settings().setSeenWelcome(true);
    EXPECT_TRUE(QFile::exists(m_autostart.path()));

    // Turned off by the user, it stays off at the next launch.
    delegate.launchAtLogin().setLaunchAtLogin(false);
    relaunch();
    make().applicationDidFinishLaunching();
    EXPECT_FALSE(QFile::exists(m_autostart.path()));
}

TEST_F(AppDelegateTest, ShowsTheNewsFiveSecondsAfterALaunchUnlessSeen)
{
    for (bool seen : {false, true}) {
        SCOPED_TRACE(seen);
        stored().setBoolean("seenWelcome", true);
        stored().setBoolean("seenNews-2.2.0", seen);
        relaunch();
        AppDelegate& delegate = make();
        int shown = 0;
        delegate.hooks.showNews = [&] { ++shown; };
        delegate.applicationDidFinishLaunching();
        m_clock.advance(AppDelegate::newsDelay - 0.1);
        EXPECT_EQ(shown, 0);
        m_clock.advance(0.2);
        EXPECT_EQ(shown, seen ? 0 : 1);
        EXPECT_EQ(events().names().contains(u"whats new shown"_s), !seen);
    }
}

TEST_F(AppDelegateTest, ATreeForTheDecorationsBringsSnowAndWaitsForASurface)
{
    AppDelegate& delegate = make();
    bool ready = false;
    int grown = 0;
    int checks = 0;
    delegate.hooks.snowWorldExists = [] { return true; };
    delegate.hooks.treesReady = [&] {
        ++checks;
        return ready;
    };
    delegate.hooks.growTreeNow = [&] { ++grown; };
    delegate.settings().setWeather(ScreenWeather::rain);

    delegate.decorateTree();
    EXPECT_EQ(delegate.settings().weather(), ScreenWeather::snow);
    EXPECT_EQ(events().events.front().name, u"decorate tree"_s);
    EXPECT_EQ(events().events.front().properties.value(u"snowing"_s), false);
    m_clock.advance(1.0);
    EXPECT_EQ(checks, 3); // at once, then every half second
    ready = true;
    m_clock.advance(AppDelegate::treeRetryDelay);
    EXPECT_EQ(grown, 1);

    // Never ready: the seventeenth check gives up.
    events().events.clear();
    ready = false;
    checks = 0;
    delegate.decorateTree();
    m_clock.advance(20.0);
    EXPECT_EQ(checks, AppDelegate::lastTreeAttempt + 1);
    EXPECT_EQ(events().names().last(), u"decorate tree failed"_s);
    EXPECT_EQ(events().events.back().properties.value(u"shown"_s), u"snow"_s);
}

TEST_F(AppDelegateTest, ATreeWaitsWhileTheGameHoldsTheFocus)
{
    AppDelegate& delegate = make();
    int grown = 0, queued = 0;
    delegate.hooks.snowWorldExists = [] { return true; };
    delegate.hooks.treesReady = [] { return true; };
    delegate.hooks.growTreeNow = [&] { ++grown; };
    delegate.hooks.growTreeQueued = [&] { ++queued; };
    m_attention.holdFocus();
    delegate.growTree(0);
    EXPECT_EQ(grown, 0);
    m_attention.releaseFocus();
    m_clock.advance(AttentionQueue::firstReleaseDelay);
    EXPECT_EQ(queued, 1);

    // Without a snow world nothing is tried.
    delegate.hooks.snowWorldExists = nullptr;
    delegate.growTree(0);
    EXPECT_EQ(grown, 0);
}

TEST_F(AppDelegateTest, ClosingATitledWindowClosesTheMainWindowsPlace)
{
    AppDelegate& delegate = make();
    delegate.applicationDidFinishLaunching();
    events().enterPlace(u"effects"_s);
    mainWindowShownAt() = QDateTime::currentDateTime();
    QWidget panel(nullptr, Qt::FramelessWindowHint);
    panel.show();
    panel.hide();
    EXPECT_TRUE(mainWindowShownAt()) << "a frameless panel is no titled window";
    QWidget window;
    window.show();
    window.close();
    EXPECT_FALSE(mainWindowShownAt());
    EXPECT_EQ(events().currentPlace(), u"closed"_s);
}

TEST_F(AppDelegateTest, AReopenWithNoWindowAsksForTheMainWindow)
{
    AppDelegate& delegate = make();
    QSignalSpy asked(&AppNotifications::shared(), &AppNotifications::openNivola);
    EXPECT_TRUE(delegate.applicationShouldHandleReopen(true));
    EXPECT_EQ(asked.count(), 0);
    EXPECT_TRUE(delegate.applicationShouldHandleReopen(false));
    EXPECT_EQ(asked.count(), 1);
}

} // namespace
} // namespace nivola
