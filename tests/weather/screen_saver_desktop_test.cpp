#include "core/core_fixtures.h"
#include "support/desktop_test.h"
#include "support/private_bus.h"
#include "support/wait.h"
#include "support/x11_tools.h"
#include "weather/layer.h"

#include "core/app_settings.h"
#include "platform/clock.h"
#include "platform/compositor.h"
#include "platform/defaults.h"
#include "platform/desktop.h"
#include "platform/desktop_background.h"
#include "platform/idle_system.h"
#include "platform/linux/session_screen_state.h"
#include "platform/screen_state.h"
#include "platform/x11/connection.h"
#include "weather/saver_picture.h"
#include "weather/screen_saver.h"
#include "weather/snow_renderer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace nivola::weather {
namespace {

using namespace Qt::StringLiterals;

// The share of `area` of the screen `shot` (sampled) that shows `picture`, which fills that
// area, give or take a little; and the share much brighter than the picture: snow.
struct Seen {
    double picture = 0;
    double snow = 0;
};
Seen seen(const QImage& shot, const QRect& area, const QImage& picture)
{
    constexpr int step = 6;
    constexpr int slack = 24;
    constexpr int brighter = 150; // summed over the three channels
    int samples = 0;
    int same = 0;
    int snow = 0;
    for (int y = area.top(); y <= area.bottom(); y += step) {
        for (int x = area.left(); x <= area.right(); x += step) {
            const QColor s = shot.pixelColor(x, y);
            const QColor p = picture.pixelColor(x - area.left(), y - area.top());
            ++samples;
            same += std::abs(s.red() - p.red()) <= slack && std::abs(s.green() - p.green()) <= slack
                && std::abs(s.blue() - p.blue()) <= slack;
            snow += s.red() + s.green() + s.blue() > p.red() + p.green() + p.blue() + brighter;
        }
    }
    return {double(same) / samples, double(snow) / samples};
}

// Another program can take the keyboard now: nobody holds it.
bool keyboardFree()
{
    const auto own = x11::openPrivateConnection("the keyboard");
    if (!own)
        return false;
    xcb_connection_t* c = own->connection.get();
    x11::Reply<xcb_grab_keyboard_reply_t> grab(xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 0, own->root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr));
    const bool free = grab && grab->status == XCB_GRAB_STATUS_SUCCESS;
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    xcb_flush(c);
    return free;
}

// Input as a user makes it: the pointer moves a little.
void nudgePointer()
{
    test::runTool(u"xdotool"_s, {u"mousemove_relative"_s, u"--"_s, u"7"_s, u"5"_s});
    test::runTool(u"xdotool"_s, {u"mousemove_relative"_s, u"--"_s, u"-7"_s, u"-5"_s});
}

// The session's idle time, `ahead()` seconds ahead: a minute, and with one minute chosen the
// saver starts at its first idle check; none, and input while it shows still counts at once.
class IdleAhead final : public IdleSystem {
public:
    IdleAhead(IdleSystem& idle, std::function<double()> ahead)
        : m_idle(idle)
        , m_ahead(std::move(ahead))
    {
    }
    std::optional<double> idleSeconds() override
    {
        std::optional<double> seconds = m_idle.idleSeconds();
        if (seconds)
            *seconds += m_ahead();
        return seconds;
    }
    bool displaySleepHeld() override { return m_idle.displaySleepHeld(); }
    void setAnswering(bool on) override { m_idle.setAnswering(on); }
    std::optional<int> displaySleepMinutes() const override { return m_idle.displaySleepMinutes(); }
    bool desktopStartsFirst(int minutes) const override { return m_idle.desktopStartsFirst(minutes); }
    std::optional<QStringList> settingsCommand() const override { return m_idle.settingsCommand(); }

private:
    IdleSystem& m_idle;
    std::function<double()> m_ahead;
};

// logind of a session that is locked until the test unlocks it.
class LockedSession final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool LockedHint MEMBER lockedHint)
    Q_PROPERTY(bool Active MEMBER active)
public:
    bool lockedHint = true;
    bool active = true;
};

class LoginManager final : public QObject {
    Q_OBJECT
public Q_SLOTS:
    QDBusObjectPath GetSession(const QString& /*id*/)
    {
        return QDBusObjectPath(u"/org/freedesktop/login1/session/_1"_s);
    }
};

// The screen saver on the real desktop, on, with the session a minute idle ahead: it starts at the
// first idle check.
class ScreenSaverDesktop : public test::DesktopTest<> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DesktopTest::SetUp());
        m_terminal = m_one;
        ASSERT_TRUE(test::activate(m_terminal));
        m_defaults.setBoolean(u"screenSaver"_s, true);
        m_defaults.setInteger(u"screenSaverMinutes"_s, 1);
    }

    void TearDown() override
    {
        if (m_saver && m_saver->showing()) {
            nudgePointer();
            test::waitUntil([&] { return !m_saver->showing(); });
        }
        m_saver.reset();
        DesktopTest::TearDown();
    }

    ScreenSaver& launch(
        ScreenState* screen = nullptr, ScreenSaver::DesktopImage desktopImage = {}, bool paintSnow = false)
    {
        m_saver = std::make_unique<ScreenSaver>(ScreenSaver::Services{.defaults = m_defaults,
            .clock = Clock::system(),
            .events = m_events,
            .settings = m_settings,
            .idle = m_idle,
            .screen = screen ? *screen : m_desktop->screen(),
            .frontmost = m_desktop->frontmost(),
            .compositor = m_desktop->compositor(),
            .levels = m_desktop->levels(),
            .snowRenderer = &SnowRenderer::shared,
            .desktopImage = std::move(desktopImage),
            .paintSnow = paintSnow});
        return *m_saver;
    }

    // How often it has closed so far.
    std::size_t closes() const
    {
        return std::count_if(m_events.events.begin(), m_events.events.end(),
            [](const test::RecordedEvents::Event& event) { return event.name == u"screen saver closed"_s; });
    }

    QString lastCloseReason() const
    {
        for (auto event = m_events.events.rbegin(); event != m_events.events.rend(); ++event) {
            if (event->name == u"screen saver closed"_s)
                return event->properties.value(u"how"_s).toString();
        }
        return {};
    }

    // The first picture as it fills `size`.
    static QImage filling(QSize size) { return fillingPicture(ScreenSaver::pictures().front().file, size); }

    // Its showings so far, as "started (idle), closed (input after 2 s), ...": why a cover that
    // never came went.
    std::string showings() const
    {
        QStringList told;
        for (const test::RecordedEvents::Event& event : m_events.events) {
            const QString how = event.properties.value(u"how"_s).toString();
            if (event.name == u"screen saver started"_s)
                told.append(u"started (%1)"_s.arg(how));
            else if (event.name == u"screen saver closed"_s)
                told.append(u"closed (%1 after %2 s)"_s.arg(how).arg(event.properties.value(u"seconds"_s).toInt()));
        }
        return told.join(u", "_s).toStdString();
    }

    // Waits until every screen shows its picture (`expected` as it fills a screen of that size)
    // with snow over it.
    bool covered(int milliseconds = 60000, const std::function<QImage(QSize)>& expected = &filling) const
    {
        const QList<QScreen*> screens = QGuiApplication::screens();
        std::vector<Seen> found(screens.size());
        const bool shown = test::waitUntil(
            [&] {
                bool all = true;
                for (qsizetype i = 0; i < screens.size(); ++i) {
                    const QImage shot = screens[i]->grabWindow(0).toImage();
                    found[i] = seen(shot, shot.rect(), expected(shot.size()));
                    all = all && found[i].picture > 0.6 && found[i].snow > 0.002;
                }
                return all;
            },
            milliseconds);
        for (std::size_t i = 0; i < found.size(); ++i)
            EXPECT_TRUE(shown) << "screen " << i << ": picture " << found[i].picture << ", snow " << found[i].snow
                               << "; the saver " << showings();
        return shown;
    }

    QTemporaryDir m_folder;
    Defaults m_defaults{m_folder.filePath(u"defaults.json"_s)};
    test::RecordedEvents m_events{m_defaults, Clock::system()};
    test::TestPowerSource m_power;
    AppSettings m_settings{m_defaults, m_power, m_events};
    xcb_window_t m_terminal = 0;
    std::unique_ptr<ScreenSaver> m_saver;
    double m_ahead = 60; // seconds the session's idle time is put ahead
    IdleAhead m_idle{m_desktop->idle(), [this] { return m_saver && m_saver->showing() ? 0.0 : m_ahead; }};
};

TEST_F(ScreenSaverDesktop, IdleItCoversTheScreenWithThePictureAndSnowUntilInputAfterItsFirstSecond)
{
    ASSERT_TRUE(keyboardFree());
    ScreenSaver& saver = launch();
    // A key in the first second goes nowhere and leaves it up. A machine too busy to send the
    // key within that second closes it, and the next idle check shows it again: try once more.
    bool early = false;
    for (int attempt = 0; attempt < 3 && !early; ++attempt) {
        ASSERT_TRUE(test::waitUntil([&] { return saver.showing(); }, 20000));
        const double shown = Clock::system().now();
        const std::size_t before = closes();
        test::runTool(u"xdotool"_s, {u"key"_s, u"shift"_s});
        early = Clock::system().now() - shown < 0.9;
        const bool closed = test::waitUntil([&] { return closes() > before; }, 1500);
        if (early)
            EXPECT_FALSE(closed);
        else if (!closed)
            test::waitUntil([&] { return closes() > before; }, 30000);
    }
    ASSERT_TRUE(early) << "the key never came within the first second";

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(covered());
    EXPECT_FALSE(keyboardFree());
    EXPECT_EQ(test::activeWindow(), m_terminal);

    // Later input takes it away and gives the keyboard back to the terminal in front. It is
    // awaited by its record, not by the window: a minute ahead, the next idle check shows it
    // again.
    const std::size_t before = closes();
    nudgePointer();
    EXPECT_TRUE(test::waitUntil([&] { return closes() > before; }, 30000));
    EXPECT_EQ(lastCloseReason(), u"input"_s);
    EXPECT_TRUE(test::waitUntil([] { return keyboardFree(); }));
    EXPECT_TRUE(test::waitUntil([&] { return test::activeWindow() == m_terminal; }));
    EXPECT_TRUE(
        test::waitUntil([&] { return seen(test::grabScreen(), screen, filling(screen.size())).picture < 0.1; }));
}

TEST_F(ScreenSaverDesktop, WithTwoMonitorsItCoversBoth)
{
    const auto monitors = [](const QStringList& arguments) { return test::runTool(u"xrandr"_s, arguments); };
    ASSERT_EQ(monitors({u"--setmonitor"_s, u"nivola-left"_s, u"960/254x1080/286+0+0"_s, u"screen"_s}), 0);
    ASSERT_EQ(monitors({u"--setmonitor"_s, u"nivola-right"_s, u"960/254x1080/286+960+0"_s, u"none"_s}), 0);
    const bool split = test::waitUntil([] { return QGuiApplication::screens().size() == 2; }, 10000);
    if (split) {
        ScreenSaver& saver = launch();
        EXPECT_TRUE(test::waitUntil([&] { return saver.showing(); }, 10000));
        covered();
        EXPECT_EQ(m_events.events.back().properties.value(u"screens"_s), 2);
    }
    monitors({u"--delmonitor"_s, u"nivola-right"_s});
    monitors({u"--delmonitor"_s, u"nivola-left"_s});
    ASSERT_TRUE(split) << "Qt saw no second screen";
    // The screens changed under it: it went.
    EXPECT_TRUE(test::waitUntil([] { return QGuiApplication::screens().size() == 1; }, 10000));
    EXPECT_TRUE(test::waitUntil([&] { return !m_saver->showing(); }));
    EXPECT_EQ(lastCloseReason(), u"screens changed"_s);
}

TEST_F(ScreenSaverDesktop, WithoutACompositorItShowsAndGoesAtOnce)
{
    const test::CompositorStopped stopped;
    ASSERT_TRUE(stopped.stopped());
    ASSERT_TRUE(test::waitUntil([&] { return !m_desktop->compositor().active(); }));
    ScreenSaver& saver = launch();
    ASSERT_TRUE(test::waitUntil([&] { return saver.showing(); }, 10000));
    EXPECT_TRUE(covered());
    const std::size_t before = closes();
    nudgePointer();
    EXPECT_TRUE(test::waitUntil([&] { return closes() > before; }, 30000));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(
        test::waitUntil([&] { return seen(test::grabScreen(), screen, filling(screen.size())).picture < 0.1; }));
}

// Where OpenGL would be drawn in software the snow is painted by the processor over the picture,
// with a compositor and without.
TEST_F(ScreenSaverDesktop, ItsPaintedSnowCoversTheScreenAsTheDrawnOneDoes)
{
    for (const bool composited : {true, false}) {
        SCOPED_TRACE(composited ? "with a compositor" : "without");
        std::optional<test::CompositorStopped> stopped;
        if (!composited) {
            stopped.emplace();
            ASSERT_TRUE(stopped->stopped());
            ASSERT_TRUE(test::waitUntil([&] { return !m_desktop->compositor().active(); }));
        }
        ScreenSaver& saver = launch(nullptr, {}, true);
        ASSERT_TRUE(test::waitUntil([&] { return saver.showing(); }, 10000));
        EXPECT_TRUE(covered());
        const QWindowList windows = QGuiApplication::allWindows();
        EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), [](const QWindow* window) {
            return window->surfaceType() == QSurface::OpenGLSurface;
        })) << "a window of the saver draws with OpenGL";
        const std::size_t before = closes();
        nudgePointer();
        EXPECT_TRUE(test::waitUntil([&] { return closes() > before; }, 30000));
        m_saver.reset();
    }
}

TEST_F(ScreenSaverDesktop, AProgramKeepingTheDisplayAwakeOrTheServersOwnSaverKeepItAway)
{
    // On, the program answers the session's screen-saver service: a player asks it to keep the
    // display awake.
    ScreenSaver& saver = launch();
    QDBusConnection player = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"nivola-test-player"_s);
    const auto call = [&](const QString& method, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(u"org.freedesktop.ScreenSaver"_s,
            u"/org/freedesktop/ScreenSaver"_s, u"org.freedesktop.ScreenSaver"_s, method);
        message.setArguments(arguments);
        // Answered by this very process: wait with its event loop running.
        QDBusPendingCall reply = player.asyncCall(message);
        test::waitUntil([&] { return reply.isFinished(); });
        return reply.reply();
    };
    const QDBusMessage inhibited = call(u"Inhibit"_s, {u"player"_s, u"Playing a film"_s});
    ASSERT_EQ(inhibited.type(), QDBusMessage::ReplyMessage) << qPrintable(inhibited.errorMessage());
    test::waitUntil([] { return false; }, 7000);
    EXPECT_FALSE(saver.showing());
    call(u"UnInhibit"_s, {inhibited.arguments().value(0)});
    EXPECT_TRUE(test::waitUntil([&] { return saver.showing(); }, 10000));
    QDBusConnection::disconnectFromBus(u"nivola-test-player"_s);

    // The X server's own saver takes its place and keeps it away until input ends it.
    ASSERT_EQ(test::runTool(u"xset"_s, {u"s"_s, u"activate"_s}), 0);
    EXPECT_TRUE(test::waitUntil([&] { return !saver.showing(); }));
    EXPECT_EQ(lastCloseReason(), u"desktop screen saver"_s);
    test::waitUntil([] { return false; }, 7000);
    EXPECT_FALSE(saver.showing());
    nudgePointer();
    EXPECT_TRUE(test::waitUntil([&] { return saver.showing(); }, 10000));
}

TEST_F(ScreenSaverDesktop, ALockedSessionKeepsItAway)
{
    test::PrivateBus system;
    QDBusConnection logind = system.connect();
    LoginManager manager;
    LockedSession session;
    logind.registerObject(
        u"/org/freedesktop/login1"_s, u"org.freedesktop.login1.Manager"_s, &manager, QDBusConnection::ExportAllSlots);
    logind.registerObject(u"/org/freedesktop/login1/session/_1"_s, u"org.freedesktop.login1.Session"_s, &session,
        QDBusConnection::ExportAllProperties);
    ASSERT_TRUE(logind.registerService(u"org.freedesktop.login1"_s));
    SessionScreenState state(
        system.connect(), QDBusConnection::sessionBus(), [] { return true; }, Clock::system());
    ASSERT_TRUE(test::waitUntil([&] { return state.locked(); }));

    ScreenSaver& saver = launch(&state);
    test::waitUntil([] { return false; }, 7000);
    EXPECT_FALSE(saver.showing());

    // Unlocked, it starts at the next idle check.
    session.lockedHint = false;
    QDBusMessage changed = QDBusMessage::createSignal(
        u"/org/freedesktop/login1/session/_1"_s, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
    changed.setArguments({u"org.freedesktop.login1.Session"_s, QVariantMap{{u"LockedHint"_s, false}}, QStringList()});
    logind.send(changed);
    EXPECT_TRUE(test::waitUntil([&] { return saver.showing(); }, 10000));
}

TEST_F(ScreenSaverDesktop, TheDesktopPictureIsTheOneTheRootWindowShows)
{
    // A picture of the test's own on the root, as a wallpaper setter puts it there: a dark red
    // ground with a green band and a yellow block, so only this very picture matches.
    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(QColor(120, 20, 30));
    QPainter painter(&picture);
    painter.fillRect(0, 300, 1920, 200, QColor(30, 160, 60));
    painter.fillRect(1200, 600, 500, 400, QColor(230, 200, 40));
    painter.end();
    const QString file = m_folder.filePath(u"desktop.png"_s);
    ASSERT_TRUE(picture.save(file));
    const auto restore = qScopeGuard([] { test::setDesktopPicture(test::sessionDesktop); });
    ASSERT_EQ(test::runTool(u"hsetroot"_s, {u"-fill"_s, file}), 0);
    DesktopBackground& background = m_desktop->background();
    ASSERT_TRUE(test::waitUntil([&] { return background.picture().pixelColor(1400, 800) == QColor(230, 200, 40); }));

    m_defaults.setText(u"screenSaverPicture"_s, u"desktop"_s);
    ScreenSaver& saver
        = launch(nullptr, [&background](const QScreen& screen) { return desktopPictureOn(background, screen); });
    ASSERT_TRUE(test::waitUntil([&] { return saver.showing(); }, 10000));
    EXPECT_TRUE(covered(60000, [&](QSize size) { return fillingPicture(picture, size); }));
    EXPECT_EQ(m_events.events.back().properties.value(u"picture"_s), u"desktop"_s);
}

// The session idle for 52 s already when the input ends: the minute is reached 8 s later, and
// the saver waits for it, shown at the first idle check after it.
TEST_F(ScreenSaverDesktop, ItWaitsTheChosenMinuteOfIdle)
{
    constexpr double idleBefore = 52;
    m_ahead = idleBefore;
    nudgePointer();
    const double input = Clock::system().now();
    ScreenSaver& saver = launch();
    ASSERT_TRUE(test::waitUntil([&] { return saver.showing(); }, 30000));
    EXPECT_GE(Clock::system().now() - input, 60 - idleBefore - 0.5);
    EXPECT_TRUE(covered());
}

TEST_F(ScreenSaverDesktop, AnOpenMenuClosesAndTheClickThatWakesItReachesNothingBeneath)
{
    m_defaults.setBoolean(u"screenSaver"_s, false);
    // A menu of the program open in the middle of the screen, as the tray's is where it opens.
    QMenu menu;
    bool chosen = false;
    QAction* off = menu.addAction(u"Off"_s);
    QObject::connect(off, &QAction::triggered, [&] { chosen = true; });
    menu.addAction(u"Quit"_s);
    menu.popup(QGuiApplication::primaryScreen()->geometry().center());
    // Open, it holds the keyboard.
    ASSERT_TRUE(test::waitUntil([&] { return menu.isVisible() && !keyboardFree(); }));
    const QPoint offCentre = menu.mapToGlobal(menu.actionGeometry(off).center());

    ScreenSaver& saver = launch();
    const double shown = Clock::system().now();
    saver.show(u"try"_s);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_TRUE(covered());
    // A click where "Off" was, after the first second, wakes the saver and nothing else.
    ASSERT_TRUE(test::waitUntil([&] { return Clock::system().now() - shown > ScreenSaver::inputGrace + 0.5; }));
    const std::size_t before = closes();
    ASSERT_TRUE(test::click(offCentre));
    EXPECT_TRUE(test::waitUntil([&] { return closes() > before; }, 30000));
    EXPECT_EQ(lastCloseReason(), u"input"_s);
    test::waitUntil([&] { return keyboardFree(); });
    QCoreApplication::processEvents();
    EXPECT_FALSE(chosen) << "the click went to the menu under the saver";
    EXPECT_FALSE(menu.isVisible());
}

} // namespace
} // namespace nivola::weather

#include "screen_saver_desktop_test.moc"
