/*
 * Merges lock, session, screen-saver, display-power and system-sleep reports into one awake-or-not
 * view and a set of change signals. The constructor subscribes and asks for the current values;
 * replies and later signals run through the same setters, which emit only when the stored state
 * changes. Until a reply comes the defaults stand: unlocked, active, no saver. Display power takes
 * another path, a repeating timer that compares a fresh reading with the last one. System sleep is
 * passed on without being stored.
 */
#include "platform/linux/session_screen_state.h"

#include "platform/clock.h"
#include "platform/layer.h"
#include "platform/linux/dbus_calls.h"
#include "platform/log.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCall>

namespace nivola::platform {

using namespace Qt::StringLiterals;

namespace {

const QString login = u"org.freedesktop.login1"_s;
const QString managerPath = u"/org/freedesktop/login1"_s;
const QString managerInterface = u"org.freedesktop.login1.Manager"_s;
const QString sessionInterface = u"org.freedesktop.login1.Session"_s;
const QString screenSaver = u"org.freedesktop.ScreenSaver"_s;
const QString screenSaverPath = u"/org/freedesktop/ScreenSaver"_s;
// How often the displays' power is asked: they tell nobody when they go dark.
constexpr double displayCheckSeconds = 5.0;

} // namespace

SessionScreenState::SessionScreenState(
    QDBusConnection system, QDBusConnection session, std::function<bool()> displaysOn, Clock& clock, QObject* parent)
    : ScreenState(parent)
    , m_system(std::move(system))
    , m_session(std::move(session))
    , m_displaysOn(std::move(displaysOn))
{
    if (m_system.isConnected()) {
        m_system.connect(login, managerPath, managerInterface, u"PrepareForSleep"_s, this, SLOT(prepareForSleep(bool)));
        findSession();
    }
    if (m_session.isConnected()) {
        m_session.connect(
            screenSaver, screenSaverPath, screenSaver, u"ActiveChanged"_s, this, SLOT(screenSaverActiveChanged(bool)));
        // Asked after subscribing, so a change that follows the reading still arrives as a signal.
        readScreenSaver();
    }
    // The first reading is the baseline: displays already dark at the start raise no signal until
    // they come on.
    m_displaysPowered = m_displaysOn();
    m_displayCheck = clock.start(displayCheckSeconds, Clock::Repeat::repeating, [this] { checkDisplays(); });
}

// Defined here because the header only declares ClockTimer, and destroying its unique_ptr needs
// the complete type.
SessionScreenState::~SessionScreenState() = default;

bool SessionScreenState::screenAwake() const
{
    // Asks for the displays' power directly, since m_displaysPowered can be one timer interval
    // behind. The stored flags are tested first, so the call is skipped when one of them already
    // settles the answer.
    return !m_locked && m_active && !desktopSaverRunning() && m_displaysOn();
}

void SessionScreenState::findSession()
{
    // "auto": the caller's own session, or else its user's graphical one.
    whenAnswered(callLater(m_system, login, managerPath, managerInterface, u"GetSession"_s, {u"auto"_s}), this,
        [this](const QDBusMessage& reply) {
            if (!answered(reply)) {
                qCInfo(lcPlatform) << "no login session to follow:" << reply.errorMessage();
                return;
            }
            watchSession(qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path());
        });
}

void SessionScreenState::watchSession(const QString& path)
{
    m_sessionPath = path;
    m_system.connect(login, path, sessionInterface, u"Lock"_s, this, SLOT(lock()));
    m_system.connect(login, path, sessionInterface, u"Unlock"_s, this, SLOT(unlock()));
    m_system.connect(login, path, propertiesInterface, u"PropertiesChanged"_s, this,
        SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
    readSession();
}

void SessionScreenState::readSession()
{
    whenAnswered(callLater(m_system, login, m_sessionPath, propertiesInterface, u"GetAll"_s, {sessionInterface}), this,
        [this](const QDBusMessage& reply) {
            if (answered(reply))
                takeSession(qdbus_cast<QVariantMap>(reply.arguments().constFirst()));
        });
}

// Takes a full GetAll answer or the partial map of a change: a property missing from the map
// leaves its stored value alone.
void SessionScreenState::takeSession(const QVariantMap& properties)
{
    const auto locked = properties.find(u"LockedHint"_s);
    if (locked != properties.end() && locked->toBool() != m_locked) {
        setLocked(locked->toBool(), u"login1.LockedHint"_s);
    }
    const auto active = properties.find(u"Active"_s);
    if (active != properties.end() && active->toBool() != m_active) {
        m_active = active->toBool();
        // An inactive session counts as asleep, so the flag is inverted: Active going false emits
        // sleepChanged(true) and then sessionActiveChanged(false).
        Q_EMIT sleepChanged(!m_active, u"login1.Active"_s);
        Q_EMIT sessionActiveChanged(m_active);
    }
}

void SessionScreenState::sessionPropertiesChanged(
    const QString& interface, const QVariantMap& changed, const QStringList& invalidated)
{
    if (interface != sessionInterface)
        return;
    takeSession(changed);
    // Invalidated properties come by name without a value, so the whole set is read again.
    if (invalidated.contains(u"LockedHint"_s) || invalidated.contains(u"Active"_s))
        readSession();
}

void SessionScreenState::prepareForSleep(bool sleeping)
{
    Q_EMIT sleepChanged(sleeping, u"login1.PrepareForSleep"_s);
    // Only the end of sleep raises woke, after sleepChanged(false) has gone out.
    if (!sleeping)
        Q_EMIT woke();
}

void SessionScreenState::lock()
{
    setLocked(true, u"login1.Lock"_s);
}

void SessionScreenState::unlock()
{
    setLocked(false, u"login1.Unlock"_s);
}

void SessionScreenState::setLocked(bool locked, const QString& event)
{
    // The signals and LockedHint tell the same change: say it once.
    if (locked == m_locked)
        return;
    // Stored before the signals go out, so a directly connected listener that calls locked() sees
    // the new value.
    m_locked = locked;
    Q_EMIT sleepChanged(locked, event);
    Q_EMIT lockedChanged(locked);
}

void SessionScreenState::readScreenSaver()
{
    whenAnswered(callLater(m_session, screenSaver, screenSaverPath, screenSaver, u"GetActive"_s), this,
        [this](const QDBusMessage& reply) {
            if (answered(reply))
                screenSaverActiveChanged(reply.arguments().constFirst().toBool());
        });
}

void SessionScreenState::screenSaverActiveChanged(bool active)
{
    setSaver(m_sessionSaverActive, active, u"ScreenSaver.ActiveChanged"_s);
}

void SessionScreenState::setServerSaverRunning(bool running)
{
    setSaver(m_serverSaverRunning, running, u"X ScreenSaverNotify"_s);
}

// `reading` refers to one of the two saver flags, and desktopSaverRunning() is true when either is
// set. With the session saver active, the server's saver starting leaves that result true, so
// nothing is emitted; stopping just one of them is silent too.
void SessionScreenState::setSaver(bool& reading, bool running, const QString& event)
{
    // Either saver running is the desktop's saver running: tell only a change of both together.
    const bool before = desktopSaverRunning();
    reading = running;
    if (desktopSaverRunning() == before)
        return;
    Q_EMIT sleepChanged(!before, event);
    Q_EMIT desktopSaverChanged(!before);
}

void SessionScreenState::checkDisplays()
{
    const bool powered = m_displaysOn();
    if (powered == m_displaysPowered)
        return;
    m_displaysPowered = powered;
    Q_EMIT sleepChanged(!powered, u"DPMS"_s);
    Q_EMIT displaysAsleepChanged(!powered);
}

} // namespace nivola::platform
