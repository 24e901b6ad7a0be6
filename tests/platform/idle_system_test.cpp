/*
 * Runs SessionIdleSystem on a private D-Bus and checks both its roles there: asking logind and the
 * desktop whether the display is held awake, and answering the screen-saver service itself while
 * no one else owns the name. The test plays logind, the desktop and the calling programs on
 * connections of their own, because the bus tells programs apart by connection. The X server's
 * readings are passed in as functions, which lets a test choose them. Most results are read
 * through displaySleepHeld(), after inhibitors are taken, given back or lost with their caller.
 */
#include "platform/layer.h"
#include "platform/linux/session_idle_system.h"
#include "screen_saver_names.h"
#include "support/bus_object.h"
#include "support/private_bus.h"
#include "support/wait.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <algorithm>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

const QString oldSaverPath = u"/ScreenSaver"_s;

// One row of logind's ListInhibitors.
struct LogindInhibitor {
    QString what, who, why, mode;
    uint uid = 1000, pid = 42;
};

// Writes the D-Bus struct (ssssuu), the row type of the ListInhibitors reply. The order of the
// fields is the format: two strings swapped would still match the signature and simply be read as
// each other.
QDBusArgument& operator<<(QDBusArgument& argument, const LogindInhibitor& inhibitor)
{
    argument.beginStructure();
    argument << inhibitor.what << inhibitor.who << inhibitor.why << inhibitor.mode << inhibitor.uid << inhibitor.pid;
    argument.endStructure();
    return argument;
}

// Reads the fields in the order they are written above. qDBusRegisterMetaType needs both
// operators, so this one has to exist even where rows are only sent.
const QDBusArgument& operator>>(const QDBusArgument& argument, LogindInhibitor& inhibitor)
{
    argument.beginStructure();
    argument >> inhibitor.what >> inhibitor.who >> inhibitor.why >> inhibitor.mode >> inhibitor.uid >> inhibitor.pid;
    argument.endStructure();
    return argument;
}

} // namespace
} // namespace nivola::platform

// The macro specialises a template of the global namespace, so the namespaces are closed before it
// and opened again after it.
Q_DECLARE_METATYPE(nivola::platform::LogindInhibitor)

namespace nivola::platform {
namespace {

class IdleSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both types have to be known to QtDBus before a reply can carry the list, whose signature
        // is built from that of its row.
        qDBusRegisterMetaType<LogindInhibitor>();
        qDBusRegisterMetaType<QList<LogindInhibitor>>();
        ASSERT_TRUE(m_bus.isRunning());
        m_session = m_bus.connect();
        ASSERT_TRUE(m_session.isConnected());
        // Both connections lead to the same private bus. m_session is kept because it is the one
        // that takes the screen-saver name, so a test can compare the name's owner with its base
        // service. The readings are a fixed 12.5 idle seconds and no blanking times.
        m_idle = std::make_unique<SessionIdleSystem>(m_bus.connect(), m_session, DesktopSession{},
            SessionIdleSystem::ServerReadings{[] { return std::optional(12.5); }, [] { return std::nullopt; }});
    }

    // logind, listing `inhibitors`, answering on a thread of its own as the real one does.
    void startLogind(const QList<LogindInhibitor>& inhibitors)
    {
        // The service is put on the bus once. Later calls just replace the method's answer, so a
        // test can change the list while the name stays owned.
        if (!m_logind) {
            m_logindBus = m_bus.connect();
            m_logind = std::make_unique<test::BusObject>(m_logindBus, u"/org/freedesktop/login1"_s);
            ASSERT_TRUE(m_logindBus.registerService(u"org.freedesktop.login1"_s));
        }
        // Captured by value, as the answer is given after this function has returned and its
        // reference parameter may be gone.
        m_logind->setMethod(u"org.freedesktop.login1.Manager"_s, u"ListInhibitors"_s,
            [inhibitors](const QVariantList&) { return QVariantList{QVariant::fromValue(inhibitors)}; });
    }

    // Calls the screen-saver service from `caller`, as another program would.
    static QDBusMessage callSaver(
        QDBusConnection& caller, const QString& method, const QVariantList& arguments, const QString& path = saverPath)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(saver, path, saver, method);
        message.setArguments(arguments);
        // The service under test lives in this process and on the test's thread, so a blocking
        // call could keep it from ever answering. The call is sent off and waited for instead.
        const QDBusPendingCall call = caller.asyncCall(message);
        test::waitUntil([&] { return call.isFinished(); });
        return call.reply();
    }

    // Returns the cookie, or 0 for an error or a missing reply. The tests therefore take 0 as a
    // refusal.
    static uint inhibit(QDBusConnection& caller, const QString& path = saverPath)
    {
        const QDBusMessage reply = callSaver(caller, u"Inhibit"_s, {u"player"_s, u"Playing a film"_s}, path);
        return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toUInt() : 0;
    }

    // Closes a connection, as a program that quits does: the last reference goes first.
    static void leave(std::optional<QDBusConnection>& connection)
    {
        // The name is read first, since disconnectFromBus() goes by name and the connection object
        // is gone by then. References taken from the optional must not be used after this call.
        const QString name = connection->name();
        connection.reset();
        QDBusConnection::disconnectFromBus(name);
    }

    // Empty when no one owns the name: the bus answers with an error, and the value of such a
    // reply is an empty string.
    QString saverOwner() { return m_session.interface()->serviceOwner(saver).value(); }

    // The bus is declared first and so outlives the connections made to it, and m_idle is declared
    // last and goes before all that it uses.
    test::PrivateBus m_bus;
    QDBusConnection m_session{QString()};
    QDBusConnection m_logindBus{QString()};
    std::unique_ptr<test::BusObject> m_logind;
    std::unique_ptr<SessionIdleSystem> m_idle;
};

TEST_F(IdleSystemTest, LogindHoldsTheDisplayOnlyWithABlockingIdleInhibitor)
{
    EXPECT_FALSE(m_idle->displaySleepHeld()); // no logind at all
    EXPECT_EQ(m_idle->idleSeconds(), 12.5);

    struct Row {
        QList<LogindInhibitor> inhibitors;
        bool held = false;
    };
    // The first field is a list with colons, so "sleep:idle" counts as idle while
    // "handle-lid-switch" does not. One row that both names idle and blocks is enough; a "delay"
    // row does not hold the display.
    const Row rows[] = {
        {{}, false},
        {{{u"sleep:idle"_s, u"player"_s, u"film"_s, u"block"_s}}, true},
        {{{u"idle"_s, u"player"_s, u"film"_s, u"block"_s}}, true},
        {{{u"sleep"_s, u"updater"_s, u"upgrade"_s, u"block"_s}}, false},
        {{{u"idle"_s, u"session"_s, u"lock first"_s, u"delay"_s}}, false},
        {{{u"handle-lid-switch"_s, u"wm"_s, u"lid"_s, u"block"_s}, {u"shutdown:idle"_s, u"a"_s, u"b"_s, u"block"_s}},
            true},
    };
    for (const Row& row : rows) {
        startLogind(row.inhibitors);
        EXPECT_EQ(m_idle->displaySleepHeld(), row.held) << row.inhibitors.value(0).what.toStdString();
    }
}

TEST_F(IdleSystemTest, AnswersTheScreenSaverServiceAndKeepsEachCallersInhibitors)
{
    m_idle->setAnswering(true);
    EXPECT_EQ(saverOwner(), m_session.baseService());

    std::optional<QDBusConnection> playerBus = m_bus.connect();
    QDBusConnection& player = *playerBus;
    QDBusConnection other = m_bus.connect();
    EXPECT_EQ(callSaver(player, u"GetActive"_s, {}).arguments().value(0), QVariant(false));

    const uint cookie = inhibit(player);
    ASSERT_NE(cookie, 0u);
    EXPECT_TRUE(m_idle->displaySleepHeld());
    // Another program cannot give back the player's inhibitor.
    callSaver(other, u"UnInhibit"_s, {cookie});
    EXPECT_TRUE(m_idle->displaySleepHeld());
    callSaver(player, u"UnInhibit"_s, {cookie});
    EXPECT_FALSE(m_idle->displaySleepHeld());

    // The older path answers as well; a caller that leaves the bus takes its inhibitors along.
    ASSERT_NE(inhibit(player, oldSaverPath), 0u);
    // Two inhibitors, one through each path, so leaving the bus has to clear both of them.
    ASSERT_NE(inhibit(player), 0u);
    EXPECT_TRUE(m_idle->displaySleepHeld());
    leave(playerBus);
    // The bus tells of a lost caller by a signal, which arrives some time after leave() has
    // returned, hence the wait.
    EXPECT_TRUE(test::waitUntil([&] { return !m_idle->displaySleepHeld(); }));

    // Switched off, it gives the name back and forgets what it held.
    ASSERT_NE(inhibit(other), 0u);
    // Nothing is waited for here: the inhibitors and the name must be gone by the time
    // setAnswering(false) returns.
    m_idle->setAnswering(false);
    EXPECT_FALSE(m_idle->displaySleepHeld());
    EXPECT_TRUE(saverOwner().isEmpty());
}

TEST_F(IdleSystemTest, LeavesTheServiceToTheDesktopThatOwnsIt)
{
    std::optional<QDBusConnection> desktopBus = m_bus.connect();
    QDBusConnection& desktop = *desktopBus;
    // Taken before setAnswering(true), so the system finds the name already owned.
    ASSERT_TRUE(desktop.registerService(saver));
    // The desktop tells its inhibitors through org.freedesktop.PowerManagement.
    auto powerManagement = std::make_unique<test::BusObject>(desktop, u"/org/freedesktop/PowerManagement/Inhibit"_s);
    powerManagement->setMethod(u"org.freedesktop.PowerManagement.Inhibit"_s, u"HasInhibit"_s,
        [](const QVariantList&) { return QVariantList{true}; });
    ASSERT_TRUE(desktop.registerService(u"org.freedesktop.PowerManagement"_s));

    m_idle->setAnswering(true);
    EXPECT_EQ(saverOwner(), desktop.baseService());
    // No one has called Inhibit and there is no logind here, so the true can come only from the
    // desktop's HasInhibit.
    EXPECT_TRUE(m_idle->displaySleepHeld());

    // Once the desktop's service is gone, the program answers.
    powerManagement.reset();
    // The object registered on this connection is already gone, and the reference desktop is dead
    // after this line.
    leave(desktopBus);
    ASSERT_TRUE(test::waitUntil([&] { return saverOwner() == m_session.baseService(); }));
    EXPECT_FALSE(m_idle->displaySleepHeld());
}

TEST_F(IdleSystemTest, RefusesInhibitorsBeyondItsBounds)
{
    m_idle->setAnswering(true);
    std::vector<QDBusConnection> callers;
    // Each caller is filled to its own bound, and together they reach the overall one. This needs
    // maxPerCaller to divide maxInhibitors evenly: with bounds of, say, 10 and 4, two callers
    // would leave two places free and the late caller below would not be refused.
    for (size_t i = 0; i < ScreenSaverService::maxInhibitors / ScreenSaverService::maxPerCaller; ++i) {
        callers.push_back(m_bus.connect());
        std::vector<QDBusPendingCall> calls;
        for (size_t n = 0; n < ScreenSaverService::maxPerCaller; ++n) {
            // The calls are all sent before the first is waited for, so their round trips overlap
            // instead of adding up.
            calls.push_back(callers.back().asyncCall(
                QDBusMessage::createMethodCall(saver, saverPath, saver, u"Inhibit"_s) << u"a"_s << u"b"_s));
        }
        ASSERT_TRUE(test::waitUntil([&] {
            return std::all_of(calls.begin(), calls.end(), [](const QDBusPendingCall& c) { return c.isFinished(); });
        }));
        for (const QDBusPendingCall& call : calls)
            ASSERT_EQ(call.reply().type(), QDBusMessage::ReplyMessage);
        const QDBusMessage refused = callSaver(callers.back(), u"Inhibit"_s, {u"a"_s, u"b"_s});
        ASSERT_EQ(refused.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(refused.errorName(), u"org.freedesktop.DBus.Error.LimitsExceeded"_s);
    }
    // A new caller holds nothing yet, so it is the overall bound that refuses it.
    QDBusConnection late = m_bus.connect();
    EXPECT_EQ(callSaver(late, u"Inhibit"_s, {u"a"_s, u"b"_s}).type(), QDBusMessage::ErrorMessage);

    // A caller that gives one back may take one again.
    QDBusConnection& first = callers.front();
    // Relies on cookies counting from 1, which makes 1 the first caller's own. Giving it back
    // frees a place under both bounds.
    callSaver(first, u"UnInhibit"_s, {1u});
    EXPECT_NE(inhibit(first), 0u);
}

TEST_F(IdleSystemTest, TheServersBlankingComesFirstAtOrBeforeItsTime)
{
    // The function given to idle reads times by reference, so times has to be declared first. One
    // object serves all the rows, which also shows that it asks for the times afresh.
    x11::BlankingTimeouts times;
    const SessionIdleSystem idle(m_bus.connect(), m_bus.connect(), DesktopSession{},
        {[] { return std::nullopt; }, [&times] { return std::optional(times); }});
    struct Row {
        std::optional<int> saverSeconds, sleepSeconds;
        std::optional<int> sleepMinutes;
        int minutes = 0;
        bool first = false;
    };
    // The earlier of the two times decides, and a tie goes to the server. With 1200 and 600
    // seconds that is 600, so a wait of 10 minutes comes second. 900 seconds are 15 minutes, and a
    // wait of 10 ends before them.
    const Row rows[] = {
        {std::nullopt, std::nullopt, std::nullopt, 30, false},
        {600, std::nullopt, std::nullopt, 10, true},
        {600, std::nullopt, std::nullopt, 9, false},
        {1200, 600, 10, 10, true}, // the displays sleep before the server's saver starts
        {std::nullopt, 900, 15, 10, false},
        {std::nullopt, 90, 2, 2, true}, // whole minutes, rounded up
        {std::nullopt, 90, 2, 1, false},
    };
    for (const Row& row : rows) {
        times = {row.saverSeconds, row.sleepSeconds};
        EXPECT_EQ(idle.displaySleepMinutes(), row.sleepMinutes);
        EXPECT_EQ(idle.desktopStartsFirst(row.minutes), row.first)
            << row.saverSeconds.value_or(0) << " " << row.sleepSeconds.value_or(0) << " " << row.minutes;
    }
}

} // namespace
} // namespace nivola::platform
