/*
 * Puts SessionScreenState in front of fake login and screen saver services on a private bus and
 * checks that its sleepChanged events, each a flag and the name of a source, agree with
 * screenAwake(). The fixture registers the fakes before a test makes its state, so the state's
 * first questions find answers. News from the bus arrives through the event loop, hence the waits;
 * display power is asked through a callback and followed by a manual clock, so that test advances
 * time instead.
 */
#include "platform/layer.h"
#include "platform/linux/session_screen_state.h"
#include "screen_saver_names.h"
#include "support/manual_clock.h"
#include "support/private_bus.h"
#include "support/wait.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

const QString managerPath = u"/org/freedesktop/login1"_s;
// Where GetSession's answer points: the fake session is registered here and its signals leave from
// here.
const QString sessionPath = u"/org/freedesktop/login1/session/_32"_s;
const QString sessionInterface = u"org.freedesktop.login1.Session"_s;

// logind as far as the screen state asks it: the manager finds the session, the session tells
// whether it is locked and in front.
class FakeLoginManager final : public QObject {
    Q_OBJECT
public:
    // The id of the last GetSession call; the answer is the same whatever the id.
    QString askedFor;
public Q_SLOTS:
    QDBusObjectPath GetSession(const QString& id)
    {
        askedFor = id;
        return QDBusObjectPath(sessionPath);
    }
};

// Qt exports the properties under the interface named in the class info. Assigning a member sends
// no signal, so a test announces the change itself with signal().
class FakeLoginSession final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool LockedHint MEMBER lockedHint)
    Q_PROPERTY(bool Active MEMBER active)
public:
    // Locked from the start, so a state reports sleep on its first reading; tests about other
    // sources clear this before making theirs.
    bool lockedHint = true;
    bool active = true;
};

// GetActive keeps answering false, so a running saver is known here only by its ActiveChanged
// signal.
class FakeScreenSaver final : public QObject {
    Q_OBJECT
public Q_SLOTS:
    bool GetActive() { return false; }
};

// m_bus is declared first and so destroyed last, after the connection and the objects registered
// on it.
class SessionScreenStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_service = m_bus.connect();
        ASSERT_TRUE(m_service.isConnected());
        m_service.registerObject(
            managerPath, u"org.freedesktop.login1.Manager"_s, &m_manager, QDBusConnection::ExportAllSlots);
        m_service.registerObject(sessionPath, sessionInterface, &m_session, QDBusConnection::ExportAllProperties);
        m_service.registerObject(saverPath, saver, &m_saver, QDBusConnection::ExportAllSlots);
        // The names are taken after the objects are registered, so whoever finds a name finds its
        // object too.
        ASSERT_TRUE(m_service.registerService(u"org.freedesktop.login1"_s));
        ASSERT_TRUE(m_service.registerService(saver));
    }

    // Sends on the connection that owns the service names, so a receiver that matches signals by
    // sender accepts them.
    void signal(const QString& path, const QString& interface, const QString& name, const QVariantList& arguments = {})
    {
        QDBusMessage message = QDBusMessage::createSignal(path, interface, name);
        message.setArguments(arguments);
        m_service.send(message);
    }

    test::PrivateBus m_bus;
    QDBusConnection m_service{QString()};
    FakeLoginManager m_manager;
    FakeLoginSession m_session;
    FakeScreenSaver m_saver;
    test::ManualClock m_clock;
    bool m_displaysOn = true;
};

using Event = std::pair<bool, QString>;

// Removes the oldest event, so the next wait for a count of 1 means one new event. The spy must
// not be empty.
Event takeEvent(QSignalSpy& spy)
{
    const QList<QVariant> event = spy.takeFirst();
    return {event.at(0).toBool(), event.at(1).toString()};
}

TEST_F(SessionScreenStateTest, FollowsTheSessionTheScreenSaverAndTheDisplays)
{
    // Both connections lead to the one private bus where all the fakes live.
    SessionScreenState state(
        m_bus.connect(), m_bus.connect(), [this] { return m_displaysOn; }, m_clock);
    QSignalSpy events(&state, &ScreenState::sleepChanged);

    // The session was locked before the program started.
    ASSERT_TRUE(test::waitUntil([&] { return events.count() == 1; }));
    EXPECT_EQ(m_manager.askedFor, u"auto"_s);
    EXPECT_EQ(takeEvent(events), Event(true, u"login1.LockedHint"_s));
    EXPECT_FALSE(state.screenAwake());

    // Changed before the signal leaves, so reading the property again agrees with the value the
    // signal carries.
    m_session.lockedHint = false;
    signal(sessionPath, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s,
        {sessionInterface, QVariantMap{{u"LockedHint"_s, false}}, QStringList()});
    ASSERT_TRUE(test::waitUntil([&] { return events.count() == 1; }));
    EXPECT_EQ(takeEvent(events), Event(false, u"login1.LockedHint"_s));
    EXPECT_TRUE(state.screenAwake());

    // `awake` is kept apart from the event's flag because PrepareForSleep(true) reports sleep
    // while screenAwake() stays true.
    struct Row {
        QString path, interface, name;
        QVariantList arguments;
        Event event;
        bool awake;
    };
    // The rows share one state and come in pairs, the second undoing the first, so their order
    // matters.
    const Row rows[] = {
        {sessionPath, sessionInterface, u"Lock"_s, {}, {true, u"login1.Lock"_s}, false},
        {sessionPath, sessionInterface, u"Unlock"_s, {}, {false, u"login1.Unlock"_s}, true},
        {managerPath, u"org.freedesktop.login1.Manager"_s, u"PrepareForSleep"_s, {true},
            {true, u"login1.PrepareForSleep"_s}, true},
        {managerPath, u"org.freedesktop.login1.Manager"_s, u"PrepareForSleep"_s, {false},
            {false, u"login1.PrepareForSleep"_s}, true},
        {saverPath, saver, u"ActiveChanged"_s, {true}, {true, u"ScreenSaver.ActiveChanged"_s}, false},
        {saverPath, saver, u"ActiveChanged"_s, {false}, {false, u"ScreenSaver.ActiveChanged"_s}, true},
    };
    // These spies start after the unlocking above, so they count only what the rows cause.
    QSignalSpy woke(&state, &ScreenState::woke);
    QSignalSpy locked(&state, &ScreenState::lockedChanged);
    for (const Row& row : rows) {
        signal(row.path, row.interface, row.name, row.arguments);
        ASSERT_TRUE(test::waitUntil([&] { return events.count() == 1; })) << qPrintable(row.name);
        EXPECT_EQ(takeEvent(events), row.event);
        EXPECT_EQ(state.screenAwake(), row.awake) << qPrintable(row.name);
    }
    EXPECT_EQ(woke.count(), 1); // the wake, not the sleep
    // From the Lock and Unlock rows; system sleep and the screen saver do not count as locking.
    ASSERT_EQ(locked.count(), 2);
    EXPECT_EQ(locked.at(0).at(0).toBool(), true);
    EXPECT_EQ(locked.at(1).at(0).toBool(), false);

    // Another session came to the front; logind only says that Active changed.
    m_session.active = false;
    // Active is named in the invalidated list without a value, so the state has to read the
    // property again.
    signal(sessionPath, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s,
        {sessionInterface, QVariantMap(), QStringList{u"Active"_s}});
    ASSERT_TRUE(test::waitUntil([&] { return events.count() == 1; }));
    EXPECT_EQ(takeEvent(events), Event(true, u"login1.Active"_s));
    EXPECT_FALSE(state.screenAwake());
}

TEST_F(SessionScreenStateTest, DisplaysPoweredDownAreSeenWithinAFewSeconds)
{
    m_session.lockedHint = false;
    SessionScreenState state(
        m_bus.connect(), m_bus.connect(), [this] { return m_displaysOn; }, m_clock);
    QSignalSpy events(&state, &ScreenState::sleepChanged);
    m_displaysOn = false;
    EXPECT_FALSE(state.screenAwake()); // asked at once
    // Within these five seconds the state must look again and report the dark displays exactly
    // once.
    m_clock.advance(5);
    ASSERT_EQ(events.count(), 1);
    EXPECT_EQ(takeEvent(events), Event(true, u"DPMS"_s));
    m_clock.advance(5);
    EXPECT_EQ(events.count(), 0); // still dark: no new event
    m_displaysOn = true;
    m_clock.advance(5);
    ASSERT_EQ(events.count(), 1);
    EXPECT_EQ(takeEvent(events), Event(false, u"DPMS"_s));
}

// The two savers combine as an "or": server on gives true, session on and server off leave it
// true, session off gives false. Events come only at the two ends.
TEST_F(SessionScreenStateTest, EitherSaverRunningIsTheDesktopsSaverRunning)
{
    m_session.lockedHint = false;
    SessionScreenState state(
        m_bus.connect(), m_bus.connect(), [this] { return m_displaysOn; }, m_clock);
    QSignalSpy events(&state, &ScreenState::sleepChanged);
    QSignalSpy savers(&state, &ScreenState::desktopSaverChanged);
    // The condition is never met, so this runs the event loop for the full 200 ms and keeps late
    // answers from mixing with the events below.
    test::waitUntil([] { return false; }, 200); // the first questions are answered meanwhile

    state.setServerSaverRunning(true);
    // No wait is needed: the setter is a direct call and its event is out before it returns.
    ASSERT_EQ(events.count(), 1);
    EXPECT_EQ(takeEvent(events), Event(true, u"X ScreenSaverNotify"_s));
    EXPECT_TRUE(state.desktopSaverRunning());
    // The session's saver starting and the server's stopping meanwhile change nothing.
    signal(saverPath, saver, u"ActiveChanged"_s, {true});
    // No event is expected, so there is nothing to wait for but time. The session's signal must
    // arrive before the server's saver stops, or both would briefly seem stopped.
    test::waitUntil([] { return false; }, 200);
    state.setServerSaverRunning(false);
    EXPECT_EQ(events.count(), 0);
    EXPECT_TRUE(state.desktopSaverRunning());
    EXPECT_FALSE(state.screenAwake());

    signal(saverPath, saver, u"ActiveChanged"_s, {false});
    ASSERT_TRUE(test::waitUntil([&] { return events.count() == 1; }));
    // The source named is the one that stopped last, not the one that began the sleep.
    EXPECT_EQ(takeEvent(events), Event(false, u"ScreenSaver.ActiveChanged"_s));
    EXPECT_FALSE(state.desktopSaverRunning());
    EXPECT_EQ(savers.count(), 2);
}

// Uses no fixture, so nothing is registered on the bus.
TEST(SessionScreenState, WithoutTheServicesTheScreenCountsAsAwake)
{
    test::PrivateBus empty;
    test::ManualClock clock;
    SessionScreenState state(
        empty.connect(), empty.connect(), [] { return true; }, clock);
    QSignalSpy events(&state, &ScreenState::sleepChanged);
    test::waitUntil([] { return false; }, 200); // the questions fail meanwhile
    EXPECT_TRUE(state.screenAwake());
    EXPECT_EQ(events.count(), 0);

    // No connection was opened under this name, so these are disconnected from the start, while on
    // the empty bus the calls go out and fail.
    SessionScreenState disconnected(
        QDBusConnection(u"none"_s), QDBusConnection(u"none"_s), [] { return true; }, clock);
    EXPECT_TRUE(disconnected.screenAwake());
}

} // namespace
} // namespace nivola::platform

#include "session_screen_state_test.moc"
