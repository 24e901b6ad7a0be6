#include "app/layer.h"
#include "build_paths.h"
#include "support/http_server.h"
#include "support/missing_glyphs.h"
#include "support/notification_service.h"
#include "support/private_bus.h"
#include "support/qt_printers.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include "app/desk_christmas_news.h"
#include "app/no_tray_notice.h"
#include "platform/defaults.h"
#include "platform/x11/connection.h"
#include "platform/xdg_autostart.h"
#include "texts/complete_languages.h"
#include "texts/strings.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string_view>
#include <xcb/shape.h>

namespace nivola::app {
namespace {

using namespace Qt::StringLiterals;

const QString program = u"nivola"_s;

// The program under test: the test build's, or the one NIVOLA_PROGRAM names (the optimised build
// that users run).
QString programFile()
{
    return qEnvironmentVariable("NIVOLA_PROGRAM", builtProgram());
}

// The program, started quietly on `display` with `bus` as its session bus.
void startProgram(QProcess& nivola, const QString& display, const QString& bus)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, display);
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus);
    nivola.setProcessEnvironment(environment);
    nivola.setProcessChannelMode(QProcess::ForwardedChannels);
    nivola.start(programFile(), {u"--quiet"_s});
}

// Ends the program as the session does at logout; true when it ended cleanly.
bool endProgram(QProcess& nivola)
{
    ::kill(pid_t(nivola.processId()), SIGTERM);
    return nivola.waitForFinished(20000) && nivola.exitStatus() == QProcess::NormalExit && nivola.exitCode() == 0;
}

// An X server of its own with nothing on it: no window manager, no panel, no tray.
class BareDisplay {
public:
    BareDisplay()
    {
        m_server.start(u"Xvfb"_s,
            {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x720x24"_s, u"-nolisten"_s, u"tcp"_s, u"-noreset"_s});
        if (m_server.waitForStarted() && test::waitUntil([&] { return m_server.canReadLine(); }, 10000))
            m_name = u":"_s + QString::fromLatin1(m_server.readLine()).trimmed();
    }
    ~BareDisplay()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished();
    }
    BareDisplay(const BareDisplay&) = delete;
    BareDisplay& operator=(const BareDisplay&) = delete;

    // ":N", empty when the server did not come up.
    QString name() const { return m_name; }

private:
    QProcess m_server;
    QString m_name;
};

// The program's icon as the tray host holds it.
std::optional<xcb_window_t> trayIcon()
{
    for (xcb_window_t window : test::descendants(x11::rootWindow())) {
        if (!test::windowClass(window).contains(u"tint2"_s))
            continue;
        for (xcb_window_t inside : test::descendants(window)) {
            if (test::windowClass(inside).contains(program))
                return inside;
        }
    }
    return std::nullopt;
}

bool trayHoldsNivola()
{
    return trayIcon().has_value();
}

// The popups of the program on screen: a menu is a top-level window the window manager leaves
// alone, lower than the screen, unlike a weather panel (a snowball's panel passes for one too).
std::vector<xcb_window_t> menuWindows()
{
    std::vector<xcb_window_t> found;
    xcb_connection_t* c = x11::connection();
    x11::Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, x11::rootWindow()), nullptr));
    if (!tree)
        return found;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        x11::Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && attributes->override_redirect
            && test::windowClass(children[i]).contains(program) && test::rootGeometry(children[i]).height() < 1080)
            found.push_back(children[i]);
    }
    return found;
}

std::optional<xcb_window_t> menuWindow()
{
    const std::vector<xcb_window_t> found = menuWindows();
    return found.empty() ? std::nullopt : std::optional(found.front());
}

// A viewable window of the program's that the window manager leaves alone, and its area on the
// screen.
struct ProgramWindow {
    xcb_window_t id;
    QRect area;
};

std::vector<ProgramWindow> programWindows()
{
    std::vector<ProgramWindow> found;
    xcb_connection_t* c = x11::connection();
    x11::Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, x11::rootWindow()), nullptr));
    if (!tree)
        return found;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        x11::Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && attributes->override_redirect
            && test::windowClass(children[i]).contains(program))
            found.push_back({children[i], test::rootGeometry(children[i])});
    }
    return found;
}

// The program's viewable windows the window manager leaves alone, by their areas on the screen.
std::vector<QRect> programPanels()
{
    std::vector<QRect> areas;
    for (const ProgramWindow& window : programWindows())
        areas.push_back(window.area);
    return areas;
}

// The first window of the program's on screen that the window manager leaves alone and whose
// area `matches`: a visitor's panel.
std::optional<QRect> figurePanel(const std::function<bool(const QRect&)>& matches)
{
    for (const QRect& area : programPanels()) {
        if (matches(area))
            return area;
    }
    return std::nullopt;
}

// Santa's panel: of the panel's size along the dock (four fifths) or along the screens' bottoms.
std::optional<QRect> santaPanel()
{
    return figurePanel([](const QRect& area) {
        return std::ranges::any_of(std::array{QSize(266, 246), QSize(213, 197)}, [&](const QSize size) {
            return std::abs(area.width() - size.width()) <= 1 && std::abs(area.height() - size.height()) <= 1;
        });
    });
}

// The train's panel: the train's band (186 points high) cut to the screen, along its bottom.
std::optional<QRect> trainPanel()
{
    return figurePanel([](const QRect& area) {
        return std::abs(area.height() - 186) <= 1 && std::abs(area.y() + area.height() - 1080) <= 1;
    });
}

// The snowplough's panel: the plough (66 points high, at most 112 long) in the screen's lower half.
std::optional<QRect> ploughPanel()
{
    return figurePanel([](const QRect& area) {
        return std::abs(area.height() - 66) <= 1 && area.width() <= 113 && area.top() > 1080 / 2;
    });
}

// The elves' panel on screen: the screen's width over its bottom strip, 140 points above the
// dock's height.
std::optional<QRect> elvesPanel()
{
    return figurePanel([](const QRect& area) {
        return area.width() == 1920 && area.height() >= 140 && area.height() < 400 && area.height() != 186
            && std::abs(area.y() + area.height() - 1080) <= 1;
    });
}

// The rectangles of `window`'s input region, in root pixels.
std::vector<QRect> inputRectangles(const ProgramWindow& window)
{
    xcb_connection_t* c = x11::connection();
    x11::Reply<xcb_shape_get_rectangles_reply_t> reply(
        xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, window.id, XCB_SHAPE_SK_INPUT), nullptr));
    std::vector<QRect> rects;
    if (!reply)
        return rects;
    const xcb_rectangle_t* each = xcb_shape_get_rectangles_rectangles(reply.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i)
        rects.emplace_back(window.area.x() + each[i].x, window.area.y() + each[i].y, each[i].width, each[i].height);
    return rects;
}

// A snowman's bottom ball standing on the screen's bottom, found where one of the program's
// windows takes the pointer: a disc reaching 2 points past a ball of 26 to 34 points, whose
// widest band, the disc's middle, lies a radius above its bottom near the ground. The balls
// share their windows, so the disc, not the window, is the ball's.
std::optional<QRect> bottomBallPanel()
{
    for (const ProgramWindow& window : programWindows()) {
        const std::vector<QRect> rects = inputRectangles(window);
        int bottom = 0;
        for (const QRect& rect : rects)
            bottom = std::max(bottom, rect.bottom() + 1);
        if (std::abs(bottom - 1080) > 16)
            continue;
        QRect widest;
        for (const QRect& rect : rects) {
            if (rect.bottom() + 1 >= bottom - 80 && rect.width() > widest.width())
                widest = rect;
        }
        const int side = widest.width();
        if (side >= 56 && side <= 74)
            return QRect(widest.center().x() - side / 2, bottom - side, side, side);
    }
    return std::nullopt;
}

// The program's weather panels on screen: viewable windows of its own that the window manager
// leaves alone, each covering a whole monitor of `size`.
int weatherPanels(QSize size = {1920, 1080})
{
    xcb_connection_t* c = x11::connection();
    x11::Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, x11::rootWindow()), nullptr));
    if (!tree)
        return 0;
    int count = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        x11::Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && attributes->override_redirect
            && test::windowClass(children[i]).contains(program) && test::rootGeometry(children[i]).size() == size)
            ++count;
    }
    return count;
}

// Opens the tray menu with a click on the icon, then types `keys` into it.
void useMenu(const QStringList& keys)
{
    const auto icon = trayIcon();
    ASSERT_TRUE(icon);
    const QPoint centre = test::rootGeometry(*icon).center();
    // xdotool's --sync waits forever when the pointer is already there: move away first.
    test::runTool(u"xdotool"_s, {u"mousemove"_s, u"960"_s, u"540"_s});
    const std::vector<xcb_window_t> before = menuWindows();
    test::runTool(u"xdotool"_s,
        {u"mousemove"_s, u"--sync"_s, QString::number(centre.x()), QString::number(centre.y()), u"click"_s, u"1"_s});
    const auto opened = [&] {
        return std::ranges::any_of(
            menuWindows(), [&](xcb_window_t window) { return std::ranges::find(before, window) == before.end(); });
    };
    ASSERT_TRUE(test::waitUntil(opened, 10000)) << "the menu did not open";
    QThread::msleep(200); // the menu takes the keyboard once it is mapped
    for (const QString& key : keys) {
        test::runTool(u"xdotool"_s, {u"key"_s, key});
        QThread::msleep(100);
    }
}

// Closes the open menu `menu` with Escape. Under load the menu may not hold the keyboard yet when
// the first press comes, so it presses again until the menu is gone. Other panels of the program
// (a visitor, a snowball) may stand meanwhile: only this window counts.
bool closeMenu(xcb_window_t menu)
{
    const auto gone = [menu] {
        const std::vector<xcb_window_t> open = menuWindows();
        return std::ranges::find(open, menu) == open.end();
    };
    for (int press = 0; press < 5; ++press) {
        test::runTool(u"xdotool"_s, {u"key"_s, u"Escape"_s});
        if (test::waitUntil(gone, 4000))
            return true;
    }
    return false;
}

// The program's render threads (named "Snow", whatever the weather).
int renderThreads(const QProcess& nivola)
{
    int count = 0;
    const QDir tasks(u"/proc/%1/task"_s.arg(nivola.processId()));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + u"/comm"_s));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Snow")
            ++count;
    }
    return count;
}

// Chooses row `row` (from 0) of the menu's second row, the other weathers.
void chooseOtherWeather(int row)
{
    QStringList keys{u"Down"_s, u"Down"_s, u"Right"_s};
    for (int i = 0; i < row; ++i)
        keys << u"Down"_s;
    keys << u"Return"_s;
    useMenu(keys);
}

// The desktop's StatusNotifierItem watcher, as the trays of KDE and of GNOME's extensions run it:
// with one on the bus, the program's icon is an item there and its menu is exported on the bus.
// It answers on a thread of its own, since the program asks it while the test waits on the
// program.
class TrayWatcher final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    explicit TrayWatcher(QDBusConnection connection)
        : m_connection(std::move(connection))
    {
        m_thread.start();
        moveToThread(&m_thread);
        m_connection.registerObject(
            u"/StatusNotifierWatcher"_s, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
        m_registered = m_connection.registerService(u"org.kde.StatusNotifierWatcher"_s);
    }
    ~TrayWatcher() override
    {
        m_connection.unregisterObject(u"/StatusNotifierWatcher"_s);
        m_thread.quit();
        m_thread.wait();
    }
    TrayWatcher(const TrayWatcher&) = delete;
    TrayWatcher& operator=(const TrayWatcher&) = delete;

    bool isRunning() const { return m_registered; }
    // The bus name of the last item registered; empty before the first or after forget().
    QString item() const
    {
        std::scoped_lock lock(m_mutex);
        return m_item;
    }
    void forget()
    {
        std::scoped_lock lock(m_mutex);
        m_item.clear();
    }

    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service)
    {
        std::scoped_lock lock(m_mutex);
        m_item = service;
    }

private:
    QDBusConnection m_connection;
    QThread m_thread;
    bool m_registered = false;
    mutable std::mutex m_mutex; // the watcher's thread writes the item, the test reads it
    QString m_item;
};

// The titles of the top rows of the menu that the tray item `service` exports (the
// com.canonical.dbusmenu layout at the path of its Menu property); empty while there is none.
QStringList exportedMenuTitles(const QDBusConnection& bus, const QString& service)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, u"/StatusNotifierItem"_s, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << u"org.kde.StatusNotifierItem"_s << u"Menu"_s;
    const QDBusMessage path = bus.call(get);
    if (path.type() != QDBusMessage::ReplyMessage || path.arguments().isEmpty())
        return {};
    const auto menu = qvariant_cast<QDBusObjectPath>(qvariant_cast<QDBusVariant>(path.arguments()[0]).variant());

    QDBusMessage getLayout
        = QDBusMessage::createMethodCall(service, menu.path(), u"com.canonical.dbusmenu"_s, u"GetLayout"_s);
    getLayout << 0 << 1 << QStringList{u"label"_s};
    const QDBusMessage layout = bus.call(getLayout);
    if (layout.type() != QDBusMessage::ReplyMessage || layout.arguments().size() != 2)
        return {};

    // The root row: (id, properties, children as variants of rows of the same shape).
    const auto root = qvariant_cast<QDBusArgument>(layout.arguments()[1]);
    int id = 0;
    QVariantMap properties;
    root.beginStructure();
    root >> id >> properties;
    QStringList titles;
    root.beginArray();
    while (!root.atEnd()) {
        QDBusVariant child;
        root >> child;
        const auto row = qvariant_cast<QDBusArgument>(child.variant());
        row.beginStructure();
        row >> id >> properties;
        row.endStructure();
        if (const QString label = properties.value(u"label"_s).toString(); !label.isEmpty())
            titles.append(label);
    }
    root.endArray();
    root.endStructure();
    return titles;
}

QString storedWeather()
{
    QFile file(Defaults::standardPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(u"weather"_s).toString();
}

TEST(Tray, TheProgramShowsItsIconInTheTray)
{
    ASSERT_FALSE(trayHoldsNivola());
    test::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    test::NotificationService notifications(bus.connect());
    ASSERT_TRUE(notifications.isRunning());
    QProcess nivola;
    startProgram(nivola, qEnvironmentVariable("DISPLAY"), bus.address());
    ASSERT_TRUE(nivola.waitForStarted());

    EXPECT_TRUE(test::waitUntil(trayHoldsNivola, 20000)) << "the tray host did not embed the icon";
    // With its icon in the tray the program has nothing to tell.
    QTest::qWait(int(NoTrayNotice::trayGrace * 1000) + 2000);
    EXPECT_EQ(notifications.shown().size(), 0U);

    EXPECT_TRUE(endProgram(nivola));
    EXPECT_TRUE(test::waitUntil([] { return !trayHoldsNivola(); }));
}

TEST(Tray, WithoutATrayTheProgramSaysOnceHowToQuitIt)
{
    BareDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "no X server of its own";
    test::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    test::NotificationService notifications(bus.connect());
    ASSERT_TRUE(notifications.isRunning());
    QProcess nivola;
    startProgram(nivola, display.name(), bus.address());
    ASSERT_TRUE(nivola.waitForStarted());

    ASSERT_TRUE(test::waitUntil([&] { return !notifications.shown().empty(); }, 40000)) << "not a word";
    const auto shown = notifications.shown();
    EXPECT_TRUE(shown[0].summary.contains(u"tray"_s)) << shown[0].summary.toStdString();
    EXPECT_TRUE(shown[0].body.contains(u"pkill nivola"_s)) << shown[0].body.toStdString();

    EXPECT_TRUE(endProgram(nivola));
    EXPECT_EQ(notifications.shown().size(), 1U) << "said once";
}

TEST(Tray, ItsMenuTurnsSnowOnAndOffAndQuitsTheProgram)
{
    {
        Defaults defaults(Defaults::standardPath());
        defaults.setBoolean("seenWelcome", true); // onboarded: launch at login would be turned on now
        defaults.setBoolean(seenNewsKey(), true); // this version's news answered: no news snowman
        defaults.remove("weather"); // none chosen yet, whatever the welcome of a test before played
        ASSERT_TRUE(defaults.sync());
    }

    QProcess nivola;
    nivola.setProcessChannelMode(QProcess::ForwardedChannels);
    nivola.start(programFile(), {u"--quiet"_s});
    ASSERT_TRUE(nivola.waitForStarted());
    ASSERT_TRUE(test::waitUntil(trayHoldsNivola, 20000));

    // Run from its build folder, the program does not start itself at every login.
    EXPECT_FALSE(QFile::exists(XdgAutostart::userFolder() + u'/' + QLatin1StringView(desktopEntryName)));

    // Snow: the first row opens the weather rows, whose first is snow. Its panels come on screen,
    // behind the windows with the snow lying on them in front.
    EXPECT_EQ(weatherPanels(), 0);
    useMenu({u"Down"_s, u"Right"_s, u"Return"_s});
    EXPECT_TRUE(test::waitUntil([] { return storedWeather() == u"snow"_s; }, 10000));
    EXPECT_TRUE(test::waitUntil([] { return weatherPanels() == 2; }, 20000)) << weatherPanels();
    // The first row is now the checked snow: choosing it again switches the snow off.
    useMenu({u"Down"_s, u"Right"_s, u"Return"_s});
    EXPECT_TRUE(test::waitUntil([] { return storedWeather() == u"none"_s; }, 10000));
    EXPECT_TRUE(test::waitUntil([] { return weatherPanels() == 0; }, 10000)) << weatherPanels();

    // Quit is the last row.
    useMenu({u"Up"_s, u"Return"_s});
    ASSERT_TRUE(nivola.waitForFinished(20000)) << "Quit did not end the program";
    EXPECT_EQ(nivola.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(nivola.exitCode(), 0);
    EXPECT_TRUE(test::waitUntil([] { return !trayHoldsNivola(); }));
}

TEST(Tray, EveryOtherWeatherShowsInFrontOfTheWindowsWithoutTakingTheirClicks)
{
    const auto terminals = test::sessionTerminals();
    ASSERT_TRUE(terminals) << "the session's xterms are missing";
    {
        Defaults defaults(Defaults::standardPath());
        defaults.setBoolean("seenWelcome", true);
        defaults.setBoolean(seenNewsKey(), true); // this version's news answered: no news snowman
        defaults.setBoolean("behindWindows", false);
        defaults.remove("weather"); // none chosen yet, whatever the welcome of a test before played
        ASSERT_TRUE(defaults.sync());
    }
    QProcess nivola;
    nivola.setProcessChannelMode(QProcess::ForwardedChannels);
    nivola.start(programFile(), {u"--quiet"_s});
    ASSERT_TRUE(nivola.waitForStarted());
    ASSERT_TRUE(test::waitUntil(trayHoldsNivola, 20000));

    // Each weather from the other weathers' rows, which list every weather but the one shown
    // (snow while none is chosen), rain as rain and as a thunderstorm.
    struct Step {
        int row;
        QString weather;
    };
    const std::vector<Step> steps{
        {0, u"rain"_s}, // from snow's list: rain, thunderstorm, petals, leaves, fireflies, starfall
        {2, u"sakura"_s}, // from rain's: snow, heavy snow, petals, leaves, fireflies, starfall
        {4, u"leaves"_s}, // from petals': snow, heavy snow, rain, thunderstorm, leaves, ...
        {5, u"fireflies"_s}, // from leaves': snow, heavy snow, rain, thunderstorm, petals, fireflies
        {6, u"starfall"_s}, // from fireflies': snow, heavy snow, rain, thunderstorm, petals, leaves, ...
    };
    const QRect terminal = test::rootGeometry(terminals->two).adjusted(8, 8, -8, -8);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.weather.toStdString());
        chooseOtherWeather(step.row);
        ASSERT_TRUE(test::waitUntil([&] { return storedWeather() == step.weather; }, 10000))
            << storedWeather().toStdString();
        // One panel in front of the windows and one render thread; the last weather's are gone.
        EXPECT_TRUE(test::waitUntil([&] { return weatherPanels() == 1 && renderThreads(nivola) == 1; }, 20000))
            << weatherPanels() << " panels, " << renderThreads(nivola) << " render threads";
        // The terminal shows through the weather, and a click on it reaches it. A leaf or a drop
        // may be passing over the point looked at, so it is looked at again until it has passed.
        test::activate(terminals->one);
        EXPECT_TRUE(test::waitUntil(
            [&] { return test::isTerminalWhite(test::grabScreen().pixelColor(terminal.center())); }, 5000));
        ASSERT_TRUE(test::click(terminal.center()));
        EXPECT_TRUE(test::waitUntil([&] { return test::activeWindow() == terminals->two; }))
            << "the click did not reach the xterm";
    }

    // The shown weather's own row switches it off.
    useMenu({u"Down"_s, u"Return"_s});
    EXPECT_TRUE(test::waitUntil([] { return storedWeather() == u"none"_s; }, 10000)) << storedWeather().toStdString();
    EXPECT_TRUE(test::waitUntil([&] { return weatherPanels() == 0 && renderThreads(nivola) == 0; }, 10000));
    EXPECT_TRUE(endProgram(nivola));
}

// Starts the program quietly with snow in front of the windows, the second xterm spanning the
// lower part of the screen, where the visitors go by. The snow's panels cover monitors of `size`.
void startSnowingOverALowXterm(QProcess& nivola, const test::SessionTerminals& terminals, QSize monitor = {1920, 1080})
{
    {
        Defaults defaults(Defaults::standardPath());
        defaults.setBoolean("seenWelcome", true);
        defaults.setBoolean(seenNewsKey(), true); // this version's news answered: no news snowman
        defaults.setBoolean("behindWindows", false);
        defaults.setText("weather", u"snow"_s);
        ASSERT_TRUE(defaults.sync());
    }
    const QString two = QString::number(terminals.two);
    test::runTool(u"xdotool"_s, {u"windowsize"_s, u"--sync"_s, two, u"1900"_s, u"600"_s});
    test::runTool(u"xdotool"_s, {u"windowmove"_s, u"--sync"_s, two, u"0"_s, u"420"_s});
    nivola.setProcessChannelMode(QProcess::ForwardedChannels);
    nivola.start(programFile(), {u"--quiet"_s});
    ASSERT_TRUE(nivola.waitForStarted());
    ASSERT_TRUE(test::waitUntil(trayHoldsNivola, 20000));
    ASSERT_TRUE(test::waitUntil([&] { return weatherPanels(monitor) >= 1; }, 20000)) << "no snow";
}

TEST(Tray, SendSantaFliesASleighAlongTheBottomThatClicksPassThrough)
{
    const auto terminals = test::sessionTerminals();
    ASSERT_TRUE(terminals) << "the session's xterms are missing";
    QProcess nivola;
    ASSERT_NO_FATAL_FAILURE(startSnowingOverALowXterm(nivola, *terminals));

    // With snow shown, the sixth row sends Santa.
    EXPECT_FALSE(santaPanel());
    useMenu({u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Return"_s});
    std::optional<QRect> panel;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            panel = santaPanel();
            return panel && panel->right() > 40 && panel->left() < 1880;
        },
        30000))
        << "no sleigh came";
    EXPECT_GT(panel->bottom(), 1080 / 2) << "the sleigh flies low, at most climbing at the ends";

    // A click on the sleigh's panel, above the sleigh, reaches the xterm under it.
    test::activate(terminals->one);
    ASSERT_TRUE(test::waitUntil([&] { return test::activeWindow() == terminals->one; }));
    panel = santaPanel();
    ASSERT_TRUE(panel);
    const QPoint above(std::clamp(panel->center().x(), 40, 1880), panel->top() + 12);
    ASSERT_TRUE(test::click(above));
    EXPECT_TRUE(test::waitUntil([&] { return test::activeWindow() == terminals->two; }))
        << "the click did not reach the xterm";
    // The sleigh flies off the screen and its panel goes.
    EXPECT_TRUE(test::waitUntil([] { return !santaPanel(); }, 60000));
    EXPECT_TRUE(endProgram(nivola));
}

// The news snowman's panel while it asks: 322 points wide on the primary screen's bottom-right
// corner.
std::optional<QRect> newsPanel()
{
    return figurePanel([](const QRect& area) {
        return area.width() == 322 && area.right() == 1919 && area.bottom() == 1079 && area.height() >= 210;
    });
}

TEST(Tray, ThisReleasesNewsAsksOnThePrimaryCornerFiveSecondsAfterTheStartLettingClicksBesideIt)
{
    const auto terminals = test::sessionTerminals();
    ASSERT_TRUE(terminals) << "the session's xterms are missing";
    {
        Defaults defaults(Defaults::standardPath());
        defaults.setBoolean("seenWelcome", true);
        defaults.remove(seenNewsKey()); // this version's news not yet answered
        defaults.setText("weather", u"snow"_s);
        ASSERT_TRUE(defaults.sync());
    }
    // The second xterm reaches under the panel's corner.
    const QString two = QString::number(terminals->two);
    test::runTool(u"xdotool"_s, {u"windowsize"_s, u"--sync"_s, two, u"1900"_s, u"600"_s});
    test::runTool(u"xdotool"_s, {u"windowmove"_s, u"--sync"_s, two, u"0"_s, u"420"_s});
    test::activate(terminals->one);
    ASSERT_TRUE(test::waitUntil([&] { return test::activeWindow() == terminals->one; }));

    QProcess nivola;
    nivola.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer sinceStart;
    sinceStart.start();
    nivola.start(programFile(), {u"--quiet"_s});
    ASSERT_TRUE(nivola.waitForStarted());
    std::optional<QRect> panel;
    ASSERT_TRUE(test::waitUntil([&] { return (panel = newsPanel()).has_value(); }, 40000)) << "no news snowman";
    EXPECT_GE(sinceStart.elapsed(), 5000) << "it waits five seconds after the launch";
    EXPECT_EQ(test::activeWindow(), terminals->one) << "the xterm keeps the focus";

    // Left of the bubble the panel is empty: a click there reaches the xterm beneath.
    const QPoint empty(panel->left() + 6, panel->top() + panel->height() / 2);
    ASSERT_TRUE(test::click(empty));
    EXPECT_TRUE(test::waitUntil([&] { return test::activeWindow() == terminals->two; }))
        << "the click did not reach the xterm";
    EXPECT_TRUE(newsPanel()) << "the snowman still asks";
    EXPECT_TRUE(endProgram(nivola));
    Defaults defaults(Defaults::standardPath());
    EXPECT_NE(defaults.boolean(seenNewsKey()), true) << "unanswered";
}

// The game strip on `screen`: its width, 344 points at its bottom.
std::optional<QRect> gameStripOn(const QRect& screen)
{
    return figurePanel([&](const QRect& area) {
        return area.left() == screen.left() && area.width() == screen.width() && area.height() == 344
            && area.bottom() == screen.bottom();
    });
}

// The game strip on the session's one screen.
std::optional<QRect> gameStrip()
{
    return gameStripOn({0, 0, 1920, 1080});
}

// The tab the hidden strip leaves: 26 points high at the bottom right.
std::optional<QRect> gameTab()
{
    return figurePanel(
        [](const QRect& area) { return area.height() == 26 && area.bottom() == 1079 && area.right() == 1919 - 24; });
}

// A point of the strip's scene (origin at its bottom left, y up) on the screen below `screen`'s
// bottom left corner.
QPoint onStrip(QPointF scene, const QRect& screen = {0, 0, 1920, 1080})
{
    return {screen.left() + int(scene.x()), screen.bottom() + 1 - int(scene.y())};
}

// With snow shown, the ninth row of the tray menu opens the game's submenu, whose first row plays
// the computer: the strip slides in at the bottom of `screen`.
void openGame(const QRect& screen = {0, 0, 1920, 1080})
{
    useMenu({u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s,
        u"Right"_s, u"Return"_s});
    ASSERT_TRUE(test::waitUntil([&] { return gameStripOn(screen).has_value(); }, 20000)) << "no game strip came";
}

// Whether the difficulty menu in the middle of the strip shows: its plate, not the xterm below.
bool difficultyMenuShows()
{
    return !test::isTerminalWhite(test::grabScreen().pixelColor(onStrip({960, 110})));
}

// Two colours a glance tells apart: more than a falling flake's faint edge.
bool clearlyDiffer(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 90;
}

// How many pixels of `area` clearly differ between two shots of the screen.
int changedPixels(const QImage& before, const QImage& after, const QRect& area)
{
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            changed += clearlyDiffer(before.pixelColor(x, y), after.pixelColor(x, y));
    }
    return changed;
}

// How many columns of `area` have at least `tall` pixels that clearly differ between two shots.
// Falling flakes and settling snow change a few pixels of a column; a figure walking in a whole
// run of them.
int changedColumns(const QImage& before, const QImage& after, const QRect& area, int tall)
{
    int columns = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
        int changed = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            changed += clearlyDiffer(before.pixelColor(x, y), after.pixelColor(x, y));
        columns += changed >= tall;
    }
    return columns;
}

TEST(Tray, AgainstTheComputerSlidesTheGameInWhoseEmptyPartClicksPassThrough)
{
    const auto terminals = test::sessionTerminals();
    ASSERT_TRUE(terminals) << "the session's xterms are missing";
    QProcess nivola;
    ASSERT_NO_FATAL_FAILURE(startSnowingOverALowXterm(nivola, *terminals));
    ASSERT_NO_FATAL_FAILURE(openGame());

    // Above the game's panels, a click reaches the xterm under the strip.
    test::activate(terminals->one);
    ASSERT_TRUE(test::waitUntil([&] { return test::activeWindow() == terminals->one; }));
    ASSERT_TRUE(test::click({960, 1080 - 320}));
    EXPECT_TRUE(test::waitUntil([&] { return test::activeWindow() == terminals->two; }))
        << "the click did not reach the xterm";

    // "Normal" starts the match; the hide button leaves the tab, which brings the strip back.
    ASSERT_TRUE(test::click(onStrip({960 - 122, 110})));
    ASSERT_TRUE(test::click(onStrip({1920 - 56, 218})));
    ASSERT_TRUE(test::waitUntil([] { return gameTab().has_value() && !gameStrip(); }, 10000)) << "no tab";
    const QRect tab = *gameTab();
    ASSERT_TRUE(test::click(tab.center()));
    ASSERT_TRUE(test::waitUntil([] { return gameStrip().has_value() && !gameTab(); }, 10000)) << "not back";

    // The close button fades the strip out.
    ASSERT_TRUE(test::click(onStrip({1920 - 22, 218})));
    EXPECT_TRUE(test::waitUntil([] { return !gameStrip(); }, 10000)) << "the strip stayed";
    EXPECT_TRUE(endProgram(nivola));
}

TEST(Tray, AGameUnitButtonSpendsGoldAndAUnitWalksOut)
{
    const auto terminals = test::sessionTerminals();
    ASSERT_TRUE(terminals) << "the session's xterms are missing";
    QProcess nivola;
    ASSERT_NO_FATAL_FAILURE(startSnowingOverALowXterm(nivola, *terminals));
    ASSERT_NO_FATAL_FAILURE(openGame());
    ASSERT_TRUE(test::waitUntil(difficultyMenuShows, 10000)) << "no difficulty menu";
    ASSERT_TRUE(test::click(onStrip({960 - 122, 110})));
    ASSERT_TRUE(test::waitUntil([] { return !difficultyMenuShows(); }, 10000)) << "\"Normal\" started no match";

    // Three presses of the first unit button buy three units: their marks line up on the HUD's
    // card while they train, then they walk out beside Santa's igloo, far from where the
    // computer's units come in. The snow falls behind the xterm and the card.
    const QImage before = test::grabScreen();
    for (int press = 0; press < 3; ++press)
        ASSERT_TRUE(test::click(onStrip({51, 276})));
    const QRect queue(onStrip({20, 252}), QSize(50, 10));
    int marks = 0;
    EXPECT_TRUE(
        test::waitUntil([&] { return (marks = changedPixels(before, test::grabScreen(), queue)) >= 40; }, 10000))
        << "no queue marks: " << marks << " pixels changed";
    const QRect lane(onStrip({190, 72}), QSize(330, 72));
    int columns = 0;
    EXPECT_TRUE(
        test::waitUntil([&] { return (columns = changedColumns(before, test::grabScreen(), lane, 20)) >= 10; }, 15000))
        << "no unit walked out: " << columns << " columns changed";

    ASSERT_TRUE(test::click(onStrip({1920 - 22, 218})));
    EXPECT_TRUE(test::waitUntil([] { return !gameStrip(); }, 10000)) << "the strip stayed";
    EXPECT_TRUE(endProgram(nivola));
}

// The web API and the play server on 127.0.0.1 for one program: a player without a name until
// the first online match panel saves one, a ticket for the queue, and a queue that offers the
// computer as soon as somebody waits in it.
class LocalPlayServers {
public:
    LocalPlayServers()
        : m_play(u"play"_s, QWebSocketServer::NonSecureMode)
    {
        m_web.setHandler([this](const test::HttpServer::Request& request) {
            if (request.path() == "/api/play/profile") {
                const QJsonObject body = QJsonDocument::fromJson(request.body).object();
                if (body.contains(u"username"_s))
                    m_name = body.value(u"username"_s).toString();
                QJsonObject profile{{u"id"_s, 7}, {u"avatar"_s, 2}, {u"points"_s, 0}, {u"wins"_s, 0}, {u"losses"_s, 0},
                    {u"draws"_s, 0}, {u"hidden"_s, QJsonArray()}};
                if (!m_name.isEmpty())
                    profile.insert(u"username"_s, m_name);
                return test::HttpServer::Response(200, QJsonDocument(profile).toJson(QJsonDocument::Compact));
            }
            if (request.path() == "/api/play/queue")
                return test::HttpServer::Response(200, R"({"ticket":"Q"})");
            if (request.path() == "/api/play/result")
                return test::HttpServer::Response(200, R"({"points":-5})");
            return test::HttpServer::Response(404);
        });
        m_play.listen(QHostAddress::LocalHost);
        QObject::connect(&m_play, &QWebSocketServer::newConnection, &m_play, [this] {
            while (QWebSocket* socket = m_play.nextPendingConnection()) {
                m_sockets.emplace_back(socket);
                if (socket->requestUrl().path() == u"/queue"_s)
                    socket->sendTextMessage(uR"({"t":"match","name":"Pip","bot":true,"ticket":"BT"})"_s);
            }
        });
    }

    // The program's environment points it at these servers.
    void point(QProcessEnvironment& environment) const
    {
        environment.insert(u"NIVOLA_API_BASE"_s, m_web.base().toString());
        environment.insert(u"NIVOLA_PLAY_BASE"_s, u"ws://127.0.0.1:%1"_s.arg(m_play.serverPort()));
    }
    const QString& name() const { return m_name; }
    // The tickets and outcomes of the match reports received.
    QStringList reports() const
    {
        QStringList found;
        for (const auto& request : m_web.requests()) {
            if (request.path() != "/api/play/result")
                continue;
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            found.append(body.value(u"ticket"_s).toString() + u" "_s + body.value(u"outcome"_s).toString());
        }
        return found;
    }

private:
    test::HttpServer m_web;
    QWebSocketServer m_play;
    std::vector<std::unique_ptr<QWebSocket>> m_sockets;
    QString m_name;
};

// The window that holds the keyboard, then each window it stands in, up to the root's child.
std::vector<xcb_window_t> keyboardHolders()
{
    std::vector<xcb_window_t> holders;
    xcb_connection_t* c = x11::connection();
    x11::Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_window_t window = focus ? focus->focus : XCB_NONE;
    while (window != XCB_NONE && window != XCB_INPUT_FOCUS_POINTER_ROOT && window != x11::rootWindow()) {
        holders.push_back(window);
        x11::Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        window = tree ? tree->parent : XCB_NONE;
    }
    return holders;
}

// Whether the keyboard is in `window` or in a window inside it.
bool keyboardIn(xcb_window_t window)
{
    const std::vector<xcb_window_t> holders = keyboardHolders();
    return std::ranges::find(holders, window) != holders.end();
}

// Whether the keyboard is in one of the program's windows.
bool keyboardInProgram()
{
    return std::ranges::any_of(
        keyboardHolders(), [](xcb_window_t window) { return test::windowClass(window).contains(program); });
}

TEST(Tray, AgainstARandomPlayerAsksForANameFirstThenPlaysTheComputerStandIn)
{
    const auto terminals = test::sessionTerminals();
    ASSERT_TRUE(terminals) << "the session's xterms are missing";
    LocalPlayServers servers;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    servers.point(environment);
    QProcess nivola;
    nivola.setProcessEnvironment(environment);
    ASSERT_NO_FATAL_FAILURE(startSnowingOverALowXterm(nivola, *terminals));

    // The game's submenu, the ninth row: the computer, a friend, then a random player.
    useMenu({u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s,
        u"Right"_s, u"Down"_s, u"Down"_s, u"Return"_s});
    // The first online match panel comes forward and takes typing.
    xcb_window_t panel = 0;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            panel = test::activeWindow();
            return panel != 0 && panel != terminals->one && panel != terminals->two
                && test::windowClass(panel).contains(program);
        },
        20000))
        << "no name panel took the keyboard";
    EXPECT_FALSE(gameStrip()) << "the strip waits for the name";
    test::runTool(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"40"_s, u"snowy"_s});
    QThread::msleep(300);
    test::runTool(u"xdotool"_s, {u"key"_s, u"Return"_s});
    ASSERT_TRUE(test::waitUntil([&] { return servers.name() == u"snowy"_s; }, 10000)) << "the name was not saved";

    // The strip searches, the queue offers the computer, and its match starts: the notice goes.
    ASSERT_TRUE(test::waitUntil([] { return gameStrip().has_value(); }, 20000)) << "no game strip came";
    ASSERT_TRUE(test::waitUntil(difficultyMenuShows, 10000)) << "no notice in the strip";
    ASSERT_TRUE(test::waitUntil([] { return !difficultyMenuShows(); }, 20000)) << "the match did not start";

    // The chat at the strip's right end opens over the xterm at a click on its toggle and takes
    // the keyboard: what is typed shows in its field, and Return sends it into its log.
    ASSERT_TRUE(test::activate(terminals->two));
    ASSERT_TRUE(test::waitUntil([&] { return keyboardIn(terminals->two); }, 10000));
    // The chat is 250 × 176 points, 8 in from the strip's right end and 22 above its bottom: its
    // round toggle at its top right, the open panel's log and field below it.
    const QPoint chat = onStrip({1920 - 8 - 250, 22 + 176});
    const QRect log(chat + QPoint(2, 72), QSize(246, 68));
    const QRect field(chat + QPoint(18, 147), QSize(214, 18));
    ASSERT_TRUE(test::click(chat + QPoint(236, 14)));
    ASSERT_TRUE(test::waitUntil(keyboardInProgram, 10000)) << "the open chat did not take the keyboard";
    const QImage opened = test::grabScreen();
    test::runTool(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"40"_s, u"hello"_s});
    int typed = 0;
    EXPECT_TRUE(
        test::waitUntil([&] { return (typed = changedColumns(opened, test::grabScreen(), field, 3)) >= 12; }, 10000))
        << "the typing did not show in the chat's field: " << typed << " columns changed";
    test::runTool(u"xdotool"_s, {u"key"_s, u"Return"_s});
    int logged = 0;
    EXPECT_TRUE(
        test::waitUntil([&] { return (logged = changedColumns(opened, test::grabScreen(), log, 3)) >= 30; }, 10000))
        << "nothing came into the chat's log: " << logged << " columns changed";

    // Escape closes the chat and gives the keyboard back to the xterm it came from: the lane shows
    // where its dark panel was.
    const auto panelShows = [&] {
        const QImage screen = test::grabScreen();
        int dark = 0;
        for (int y = log.top(); y <= log.bottom(); y += 2) {
            for (int x = log.left(); x <= log.right(); x += 2)
                dark += screen.pixelColor(x, y).lightness() < 60;
        }
        return dark * 4 > log.width() * log.height() / 2;
    };
    EXPECT_TRUE(panelShows());
    test::runTool(u"xdotool"_s, {u"key"_s, u"Escape"_s});
    EXPECT_TRUE(test::waitUntil([&] { return !panelShows(); })) << "the chat stayed open";
    EXPECT_TRUE(test::waitUntil([&] { return keyboardIn(terminals->two); }, 10000))
        << "the xterm did not get the keyboard back";
    EXPECT_EQ(test::activeWindow(), terminals->two);

    // Leaving a started match reports it lost, with the ticket the queue gave.
    ASSERT_TRUE(test::click(onStrip({1920 - 22, 218})));
    EXPECT_TRUE(test::waitUntil([] { return !gameStrip(); }, 10000)) << "the strip stayed";
    EXPECT_TRUE(test::waitUntil([&] { return !servers.reports().isEmpty(); }, 10000));
    EXPECT_EQ(servers.reports(), QStringList{u"BT loss"_s});
    EXPECT_TRUE(endProgram(nivola));
}

// What a run leaves while it runs and removes in its quit work.
QString runningMark()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Nivola/running.json"_s;
}

// Quit ends the program during an online match against the computer stand-in, its chat open and
// holding the keyboard: the strip goes and the program ends through its quit work (the run's mark
// removed), from the menu's row, from Ctrl+Q in the menu and at a termination signal alike.
TEST(Tray, QuitDuringAnOnlineMatchEndsTheProgramThroughItsQuit)
{
    const auto terminals = test::sessionTerminals();
    ASSERT_TRUE(terminals) << "the session's xterms are missing";
    LocalPlayServers servers;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    servers.point(environment);
    for (const char* how : {"Quit Nivola", "Ctrl+Q", "SIGTERM"}) {
        SCOPED_TRACE(how);
        QProcess nivola;
        nivola.setProcessEnvironment(environment);
        ASSERT_NO_FATAL_FAILURE(startSnowingOverALowXterm(nivola, *terminals));
        ASSERT_TRUE(test::waitUntil([] { return QFile::exists(runningMark()); }, 10000));

        // A random player: the first time the name comes first.
        const bool named = !servers.name().isEmpty();
        useMenu({u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s,
            u"Right"_s, u"Down"_s, u"Down"_s, u"Return"_s});
        if (!named) {
            ASSERT_TRUE(test::waitUntil(
                [&] {
                    const xcb_window_t panel = test::activeWindow();
                    return panel != 0 && test::windowClass(panel).contains(program);
                },
                20000))
                << "no name panel took the keyboard";
            test::runTool(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"40"_s, u"snowy"_s});
            QThread::msleep(300);
            test::runTool(u"xdotool"_s, {u"key"_s, u"Return"_s});
        }
        ASSERT_TRUE(test::waitUntil([] { return gameStrip().has_value(); }, 20000)) << "no game strip came";
        // The strip searches before its notice shows: the match starts once the notice goes.
        ASSERT_TRUE(test::waitUntil(difficultyMenuShows, 10000)) << "no notice in the strip";
        ASSERT_TRUE(test::waitUntil([] { return !difficultyMenuShows(); }, 20000)) << "the match did not start";
        const QPoint chat = onStrip({1920 - 8 - 250, 22 + 176});
        ASSERT_TRUE(test::click(chat + QPoint(236, 14)));
        ASSERT_TRUE(test::waitUntil(keyboardInProgram, 10000)) << "the chat did not open";

        if (std::string_view(how) == "SIGTERM")
            ::kill(pid_t(nivola.processId()), SIGTERM);
        else
            useMenu({std::string_view(how) == "Ctrl+Q" ? u"ctrl+q"_s : u"Up"_s, u"Return"_s});
        ASSERT_TRUE(nivola.waitForFinished(20000)) << "the program stayed";
        EXPECT_EQ(nivola.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(nivola.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(runningMark())) << "ended without its quit work";
        EXPECT_TRUE(test::waitUntil([] { return !gameStrip() && !trayHoldsNivola(); }));
    }
}

TEST(Tray, ASnowballStandsAsideWhileTheGameIsOpenAndComesBackAfter)
{
    const auto terminals = test::sessionTerminals();
    ASSERT_TRUE(terminals) << "the session's xterms are missing";
    // A snowman standing on the ground from the last run, gone from the stored list after the
    // test, so that its ball panels do not pass for the menu in later tests.
    struct SnowmanStanding {
        SnowmanStanding()
        {
            Defaults defaults(Defaults::standardPath());
            defaults.setData("standingSnowmen",
                R"([{"place":{"ground":{}},"screenX":0,"screenY":0,"across":600,"radii":[30,22,16]}])");
            defaults.sync();
        }
        ~SnowmanStanding()
        {
            Defaults defaults(Defaults::standardPath());
            defaults.remove("standingSnowmen");
            defaults.sync();
        }
        SnowmanStanding(const SnowmanStanding&) = delete;
        SnowmanStanding& operator=(const SnowmanStanding&) = delete;
    };
    const SnowmanStanding snowman;
    QProcess nivola;
    ASSERT_NO_FATAL_FAILURE(startSnowingOverALowXterm(nivola, *terminals));
    std::optional<QRect> ball;
    ASSERT_TRUE(test::waitUntil([&] { return (ball = bottomBallPanel()).has_value(); }, 20000))
        << "the snowman did not stand again";
    // From the moment a ball fades away it takes no pointer, and it takes it again once back.
    const auto shown = [&] { return bottomBallPanel() == ball; };
    const auto stashed = [&] { return !bottomBallPanel(); };

    // The game holds the user's attention: the ball fades away while the strip is open.
    ASSERT_NO_FATAL_FAILURE(openGame());
    EXPECT_TRUE(test::waitUntil(stashed, 10000)) << "the ball stayed";

    // Closed, the strip gives the attention back and the ball returns where it stood.
    ASSERT_TRUE(test::click(onStrip({1920 - 22, 218})));
    ASSERT_TRUE(test::waitUntil([] { return !gameStrip(); }, 10000)) << "the strip stayed";
    EXPECT_TRUE(test::waitUntil(shown, 10000)) << "the ball did not come back where it stood";
    EXPECT_TRUE(endProgram(nivola));
}

// Two monitors side by side on the session's screen, taken away again when it ends.
class TwoMonitors {
public:
    TwoMonitors()
    {
        m_made = xrandr({u"--setmonitor"_s, u"nivola-left"_s, u"960/254x1080/286+0+0"_s, u"screen"_s}) == 0
            && xrandr({u"--setmonitor"_s, u"nivola-right"_s, u"960/254x1080/286+960+0"_s, u"none"_s}) == 0;
    }
    ~TwoMonitors()
    {
        xrandr({u"--delmonitor"_s, u"nivola-right"_s});
        xrandr({u"--delmonitor"_s, u"nivola-left"_s});
    }
    TwoMonitors(const TwoMonitors&) = delete;
    TwoMonitors& operator=(const TwoMonitors&) = delete;

    bool made() const { return m_made; }

private:
    static int xrandr(const QStringList& arguments) { return test::runTool(u"xrandr"_s, arguments); }
    bool m_made = false;
};

TEST(Tray, WithTwoMonitorsTheGameSpansThePrimaryOne)
{
    const auto terminals = test::sessionTerminals();
    ASSERT_TRUE(terminals) << "the session's xterms are missing";
    const TwoMonitors monitors;
    ASSERT_TRUE(monitors.made());
    ASSERT_TRUE(test::waitUntil([] { return QGuiApplication::screens().size() == 2; })) << "one screen only";
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    ASSERT_EQ(primary.size(), QSize(960, 1080));

    QProcess nivola;
    ASSERT_NO_FATAL_FAILURE(startSnowingOverALowXterm(nivola, *terminals, primary.size()));
    ASSERT_NO_FATAL_FAILURE(openGame(primary));
    EXPECT_FALSE(gameStrip()) << "the strip spans both monitors";
    ASSERT_TRUE(test::click(onStrip({960 - 22, 218}, primary)));
    EXPECT_TRUE(test::waitUntil([&] { return !gameStripOn(primary); }, 10000)) << "the strip stayed";
    EXPECT_TRUE(endProgram(nivola));
}

TEST(Tray, WithoutACompositorTheGameCoversNoWindowWithBlack)
{
    const auto terminals = test::sessionTerminals();
    ASSERT_TRUE(terminals) << "the session's xterms are missing";
    QProcess nivola;
    ASSERT_NO_FATAL_FAILURE(startSnowingOverALowXterm(nivola, *terminals));
    const test::CompositorStopped stopped;
    ASSERT_TRUE(stopped.stopped());
    ASSERT_NO_FATAL_FAILURE(openGame());

    // The difficulty menu shows; around it, where the strip draws nothing, the xterm below shows,
    // with no black box of the strip's size over it.
    ASSERT_TRUE(test::waitUntil(difficultyMenuShows, 10000)) << "the strip drew nothing";
    const QRect empty(onStrip({700, 335}), onStrip({1500, 250}));
    int covered = 0;
    EXPECT_TRUE(test::waitUntil([&] {
        const QImage screen = test::grabScreen();
        covered = 0;
        for (int y = empty.top(); y <= empty.bottom(); y += 4) {
            for (int x = empty.left(); x <= empty.right(); x += 4)
                covered += !test::isTerminalWhite(screen.pixelColor(x, y));
        }
        return covered == 0;
    })) << covered
        << " pixels of the xterm covered";

    // Hidden, the strip leaves its tab, whose rounded top corners show what lies beside the tab
    // rather than black squares.
    ASSERT_TRUE(test::click(onStrip({1920 - 56, 218})));
    ASSERT_TRUE(test::waitUntil([] { return gameTab().has_value() && !gameStrip(); }, 10000)) << "no tab";
    const QRect tab = *gameTab();
    const auto alike = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 30;
    };
    EXPECT_TRUE(test::waitUntil([&] {
        const QImage screen = test::grabScreen();
        const QPoint left = tab.topLeft() + QPoint(1, 1);
        const QPoint right = tab.topRight() + QPoint(-1, 1);
        return alike(screen.pixelColor(left), screen.pixelColor(left - QPoint(4, 0)))
            && alike(screen.pixelColor(right), screen.pixelColor(right + QPoint(4, 0)));
    })) << "the tab's corners are black";
    EXPECT_TRUE(endProgram(nivola));
}

TEST(Tray, SendNowInTheSnowploughSubmenuDrivesThePloughAcross)
{
    const auto terminals = test::sessionTerminals();
    ASSERT_TRUE(terminals) << "the session's xterms are missing";
    QProcess nivola;
    ASSERT_NO_FATAL_FAILURE(startSnowingOverALowXterm(nivola, *terminals));

    // With snow shown, the second row opens the snowplough's submenu, whose first row sends it.
    EXPECT_FALSE(ploughPanel());
    useMenu({u"Down"_s, u"Down"_s, u"Right"_s, u"Return"_s});
    ASSERT_TRUE(test::waitUntil([] { return ploughPanel().has_value(); }, 30000)) << "no snowplough came";
    // It drives off the screen and its panel goes.
    EXPECT_TRUE(test::waitUntil([] { return !ploughPanel(); }, 60000));
    EXPECT_TRUE(endProgram(nivola));
}

TEST(Tray, SendElvesLeavesASnowmanTheUserCanDrag)
{
    const auto terminals = test::sessionTerminals();
    ASSERT_TRUE(terminals) << "the session's xterms are missing";
    // The yeti kept away, the elves keep their snowman. The session's later tests get the yeti
    // back and a desktop without the snowman, whose ball panels would pass for the menu.
    struct YetiAway {
        YetiAway() { set({u"yeti"_s}); }
        ~YetiAway()
        {
            set({});
            Defaults defaults(Defaults::standardPath());
            defaults.remove("standingSnowmen");
            defaults.sync();
        }
        YetiAway(const YetiAway&) = delete;
        YetiAway& operator=(const YetiAway&) = delete;
        static void set(const QStringList& away)
        {
            Defaults defaults(Defaults::standardPath());
            defaults.setTexts("visitorsAway", away);
            defaults.sync();
        }
    };
    const YetiAway yetiAway;
    QProcess nivola;
    ASSERT_NO_FATAL_FAILURE(startSnowingOverALowXterm(nivola, *terminals));

    // With snow shown, the fifth row sends the elves.
    useMenu({u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Return"_s});
    std::optional<QRect> panel;
    ASSERT_TRUE(test::waitUntil([&] { return (panel = elvesPanel()).has_value(); }, 30000)) << "no elves came";

    // A click on their panel, above the elves and the snowman, reaches the xterm under it.
    test::activate(terminals->one);
    ASSERT_TRUE(test::waitUntil([&] { return test::activeWindow() == terminals->one; }));
    ASSERT_TRUE(test::click({960, panel->top() + 12}));
    EXPECT_TRUE(test::waitUntil([&] { return test::activeWindow() == terminals->two; }))
        << "the click did not reach the xterm";

    // They build the snowman, wave and go; it stays on the ground.
    ASSERT_TRUE(test::waitUntil([] { return !elvesPanel(); }, 90000)) << "the elves did not leave";
    std::optional<QRect> ball;
    ASSERT_TRUE(test::waitUntil([&] { return (ball = bottomBallPanel()).has_value(); }, 10000))
        << "no snowman stands on the ground";

    // The user drags it up by its bottom ball.
    const QPoint grip = ball->center();
    test::runTool(u"xdotool"_s, {u"mousemove"_s, u"--sync"_s, QString::number(grip.x()), QString::number(grip.y())});
    QThread::msleep(300); // the ball takes the pointer once the pointer lies on it
    test::runTool(u"xdotool"_s, {u"mousedown"_s, u"1"_s});
    for (int step = 1; step <= 10; ++step) {
        test::runTool(u"xdotool"_s, {u"mousemove"_s, QString::number(grip.x()), QString::number(grip.y() - 30 * step)});
        QThread::msleep(50);
    }
    // Under the pointer, 300 pixels up, the ball takes it: one of the program's windows does there.
    const bool followed = test::waitUntil([&] {
        const xcb_window_t under = test::topWindowUnderPointer();
        return std::ranges::any_of(programWindows(), [&](const ProgramWindow& window) { return window.id == under; });
    });
    test::runTool(u"xdotool"_s, {u"mouseup"_s, u"1"_s});
    EXPECT_TRUE(followed) << "the ball did not follow the pointer";
    EXPECT_TRUE(endProgram(nivola));
}

// The red of the decoration picker's bauble in the icon column of the menu on screen: the
// pixels there that are strongly red.
int baubleRed(const QImage& menu)
{
    int red = 0;
    for (int y = 0; y < menu.height(); ++y) {
        for (int x = 0; x < std::min(menu.width(), 40); ++x) {
            const QColor c = menu.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 90 && c.blue() < 90;
        }
    }
    return red;
}

TEST(Tray, TheDecorateItemShowsItsIconAtEveryOpening)
{
    {
        Defaults defaults(Defaults::standardPath());
        defaults.setBoolean("seenWelcome", true);
        defaults.setBoolean(seenNewsKey(), true); // this version's news answered: no news snowman
        defaults.setText("weather", u"snow"_s); // snow shown: the menu offers "Decorate"
        ASSERT_TRUE(defaults.sync());
    }
    QProcess nivola;
    nivola.setProcessChannelMode(QProcess::ForwardedChannels);
    nivola.start(programFile(), {u"--quiet"_s});
    ASSERT_TRUE(nivola.waitForStarted());
    ASSERT_TRUE(test::waitUntil(trayHoldsNivola, 20000));

    // Opened again and again with nothing changed in between.
    const auto icon = trayIcon();
    ASSERT_TRUE(icon);
    const int iconBottom = test::rootGeometry(*icon).bottom();
    constexpr int menuBelowIcon = 12; // pixels at most between the icon and the menu's top: the tray's padding
    for (int opening = 1; opening <= 5; ++opening) {
        SCOPED_TRACE(opening);
        const std::vector<xcb_window_t> before = menuWindows();
        useMenu({});
        // The menu, which opens right under the tray icon: not a panel that stood before it, nor
        // one of the program's figures that came meanwhile.
        std::optional<xcb_window_t> window;
        ASSERT_TRUE(test::waitUntil([&] {
            for (const xcb_window_t each : menuWindows()) {
                const int top = test::rootGeometry(each).top();
                if (std::ranges::find(before, each) == before.end() && top > iconBottom
                    && top <= iconBottom + menuBelowIcon)
                    window = each;
            }
            return window.has_value();
        })) << "no menu opened under the tray icon";
        int red = 0;
        EXPECT_TRUE(test::waitUntil([&] {
            red = baubleRed(test::grabScreen().copy(test::rootGeometry(*window)));
            return red > 10;
        })) << "no bauble beside Decorate: "
            << red << " red pixels";
        ASSERT_TRUE(closeMenu(*window));
    }
    EXPECT_TRUE(endProgram(nivola));
}

TEST(Tray, SendTrainPassesATrainThatClicksPassThroughAndLeavesNoWindow)
{
    const auto terminals = test::sessionTerminals();
    ASSERT_TRUE(terminals) << "the session's xterms are missing";
    QProcess nivola;
    ASSERT_NO_FATAL_FAILURE(startSnowingOverALowXterm(nivola, *terminals));

    // With snow shown, the seventh row sends the train.
    EXPECT_FALSE(trainPanel());
    useMenu({u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Return"_s});
    std::optional<QRect> panel;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            panel = trainPanel();
            return panel.has_value();
        },
        30000))
        << "no train came";
    EXPECT_LE(panel->width(), 1920) << "never wider than the screen";
    EXPECT_GE(panel->x(), 0);

    // A click on the train's panel reaches the xterm under it.
    test::activate(terminals->one);
    ASSERT_TRUE(test::waitUntil([&] { return test::activeWindow() == terminals->one; }));
    ASSERT_TRUE(test::waitUntil([&] {
        panel = trainPanel();
        return panel && panel->width() > 200;
    }));
    const QPoint inside(panel->x() + 100, panel->top() + 40);
    ASSERT_TRUE(test::click(inside));
    EXPECT_TRUE(test::waitUntil([&] { return test::activeWindow() == terminals->two; }))
        << "the click did not reach the xterm";
    // The train rolls off the screen and its panel goes.
    EXPECT_TRUE(test::waitUntil([] { return !trainPanel(); }, 60000));
    EXPECT_TRUE(endProgram(nivola));
}

TEST(Tray, SendATrainToAFriendWithNobodyToSendToOpensTheMainWindow)
{
    const auto terminals = test::sessionTerminals();
    ASSERT_TRUE(terminals) << "the session's xterms are missing";
    QProcess nivola;
    ASSERT_NO_FATAL_FAILURE(startSnowingOverALowXterm(nivola, *terminals));

    // With snow shown, the eighth row calls a train to a friend; signed in nowhere, there is
    // nobody to send to, so the main window opens on its friends tab instead of a train coming.
    EXPECT_FALSE(test::clientNamed(u"Nivola"_s));
    useMenu({u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Return"_s});
    EXPECT_TRUE(test::waitUntil([] { return test::clientNamed(u"Nivola"_s).has_value(); }, 20000))
        << "no main window opened";
    EXPECT_FALSE(trainPanel()) << "no train comes with nobody to send to";
    EXPECT_TRUE(endProgram(nivola));
}

TEST(Tray, ItsMenuSpeaksTheLanguageOfTheSession)
{
    test::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    TrayWatcher watcher(bus.connect());
    ASSERT_TRUE(watcher.isRunning());
    const QDBusConnection connection = bus.connect();
    {
        Defaults defaults(Defaults::standardPath());
        defaults.setBoolean("seenWelcome", true);
        defaults.setBoolean(seenNewsKey(), true); // this version's news answered: no news snowman
        defaults.remove("language"); // no choice of the user's: the session's language decides
        ASSERT_TRUE(defaults.sync());
    }

    for (Language language : completeLanguages) {
        const QString code = rawValue(language);
        SCOPED_TRACE(code.toStdString());
        // A session in that language, as the desktop's login sets it.
        const QString locale = QLocale(code).name() + u".UTF-8"_s;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus.address());
        environment.insert(u"LANGUAGE"_s, code);
        environment.insert(u"LANG"_s, locale);
        environment.insert(u"LC_ALL"_s, locale);
        QProcess nivola;
        nivola.setProcessEnvironment(environment);
        nivola.setProcessChannelMode(QProcess::ForwardedChannels);
        watcher.forget();
        nivola.start(programFile(), {u"--quiet"_s});
        ASSERT_TRUE(nivola.waitForStarted());
        ASSERT_TRUE(test::waitUntil([&] { return !watcher.item().isEmpty(); }, 20000)) << "no tray item";

        const Strings::Menu& menu = strings(language).menu;
        const QStringList expected{menu.otherWeather, menu.matchSeason, menu.off, menu.quitNivola};
        QStringList titles;
        EXPECT_TRUE(test::waitUntil(
            [&] {
                titles = exportedMenuTitles(connection, watcher.item());
                return std::ranges::all_of(expected, [&](const QString& title) { return titles.contains(title); });
            },
            20000))
            << titles.join(u" | "_s).toStdString();
        EXPECT_TRUE(endProgram(nivola));
    }
}

// Chinese, Japanese and Korean titles are drawn with real glyphs: every character has one in the
// fonts the menu's text falls back to, and the menu on screen shows no box for a missing one.
TEST(Tray, ItsMenuDrawsChineseJapaneseAndKoreanLetters)
{
    const QFont font = QApplication::font("QMenu");
    const QList<QImage> boxes = test::missingGlyphBoxes(font);
    ASSERT_FALSE(boxes.isEmpty()) << "no box is drawn for a character no font has";
    // The box is found between letters wherever it falls within a pixel.
    for (double left : {10.0, 10.3, 10.5, 10.8})
        ASSERT_TRUE(test::showsBox(test::drawnText({u"雪 \U0010FFFD 눈"_s}, font, left), boxes)) << left;

    test::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    {
        Defaults defaults(Defaults::standardPath());
        defaults.setBoolean("seenWelcome", true);
        defaults.setBoolean(seenNewsKey(), true); // this version's news answered: no news snowman
        defaults.setText("weather", u"none"_s);
        defaults.remove("language");
        ASSERT_TRUE(defaults.sync());
    }
    for (Language language : {Language::zh, Language::ja, Language::ko}) {
        const QString code = rawValue(language);
        SCOPED_TRACE(code.toStdString());
        const Strings::Menu& menu = strings(language).menu;
        const QStringList titles{menu.snow, menu.heavySnow, menu.otherWeather, menu.wind, menu.matchMyWeather,
            menu.randomWeather, menu.matchSeason, menu.off, menu.sendSnowmen, menu.quitNivola};
        EXPECT_EQ(test::missingGlyphs(titles.join(u' '), font), QStringList());
        EXPECT_FALSE(test::showsBox(test::drawnText(titles, font), boxes)) << "a letter looks like the box";

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus.address());
        environment.insert(u"LANGUAGE"_s, code);
        QProcess nivola;
        nivola.setProcessEnvironment(environment);
        nivola.setProcessChannelMode(QProcess::ForwardedChannels);
        nivola.start(programFile(), {u"--quiet"_s});
        ASSERT_TRUE(nivola.waitForStarted());
        ASSERT_TRUE(test::waitUntil(trayHoldsNivola, 20000)) << "the tray host did not embed the icon";
        useMenu({});
        const auto window = menuWindow();
        ASSERT_TRUE(window);
        QImage shot;
        int ink = 0; // the titles' dark letters on the menu's light ground
        const bool inked = test::waitUntil([&] {
            shot = test::grabScreen().copy(test::rootGeometry(*window));
            ink = 0;
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = 0; x < shot.width(); ++x)
                    ink += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
            }
            return ink > 500;
        });
        EXPECT_TRUE(inked) << "the menu shows no text: " << ink << " dark pixels";
        EXPECT_FALSE(test::showsBox(shot, boxes)) << "the menu shows a missing glyph's box";
        test::runTool(u"xdotool"_s, {u"key"_s, u"Escape"_s});
        EXPECT_TRUE(endProgram(nivola));
    }
}

} // namespace
} // namespace nivola::app

#include "tray_desktop_test.moc"
