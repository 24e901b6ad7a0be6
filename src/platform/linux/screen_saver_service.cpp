/*
 * Answers the session bus's screen-saver calls by handing out cookies and remembering which caller
 * holds each. setAnswering() exports the object and tries for the service name; if another program
 * has it, a watcher tries again when the name comes free. Inhibit() adds an entry and UnInhibit()
 * removes it, and a second watcher drops the entries of callers that leave the bus without giving
 * them back. Callers are told apart by the bus name their messages come from.
 */
#include "platform/linux/screen_saver_service.h"

#include "platform/layer.h"
#include "platform/linux/dbus_calls.h"
#include "platform/log.h"

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <algorithm>
#include <array>

namespace nivola::platform {

using namespace Qt::StringLiterals;

namespace {

const QString serviceName = u"org.freedesktop.ScreenSaver"_s;
// Both are in use: the first by the freedesktop.org draft, the second by older callers.
const std::array<QString, 2> servicePaths{u"/org/freedesktop/ScreenSaver"_s, u"/ScreenSaver"_s};
// What of a caller's texts goes into the log.
constexpr qsizetype loggedLength = 80;

} // namespace

ScreenSaverService::ScreenSaverService(QDBusConnection session, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(session))
    , m_nameFreed(new QDBusServiceWatcher(serviceName, m_bus, QDBusServiceWatcher::WatchForUnregistration, this))
    , m_callersGone(new QDBusServiceWatcher({}, m_bus, QDBusServiceWatcher::WatchForUnregistration, this))
{
    connect(m_nameFreed, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        // Giving up our own name is reported here too; m_on is false by then, so it is not taken
        // again.
        if (m_on && !m_owned)
            takeName();
    });
    connect(m_callersGone, &QDBusServiceWatcher::serviceUnregistered, this, &ScreenSaverService::forget);
}

ScreenSaverService::~ScreenSaverService()
{
    setAnswering(false);
}

void ScreenSaverService::setAnswering(bool on)
{
    // Without a bus the switch stays off, and a later call can still turn it on.
    if (on == m_on || !m_bus.isConnected())
        return;
    m_on = on;
    if (on) {
        // The objects are exported before the name is requested, so a caller that sees the name
        // finds them in place.
        for (const QString& path : servicePaths)
            m_bus.registerObject(path, this, QDBusConnection::ExportScriptableSlots);
        takeName();
        return;
    }
    if (m_owned)
        m_bus.interface()->unregisterService(serviceName);
    m_owned = false;
    for (const QString& path : servicePaths)
        m_bus.unregisterObject(path);
    m_inhibitors.clear();
    m_callersGone->setWatchedServices({});
}

void ScreenSaverService::takeName()
{
    // Another program's service comes first: never queue for the name, never take it over.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = m_bus.interface()->registerService(
        serviceName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    // Any other outcome leaves the service waiting for the name's watcher.
    m_owned = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

uint ScreenSaverService::Inhibit(const QString& application, const QString& reason)
{
    // The caller's name comes from the bus message, which exists only during a call from the bus.
    if (!calledFromDBus())
        return 0;
    const QString caller = message().service();
    const size_t held = heldBy(caller);
    // A caller with 63 inhibitors gets its 64th; the next request is refused. The 0 returned after
    // the error reply does not reach the caller.
    if (held >= maxPerCaller || m_inhibitors.size() >= maxInhibitors) {
        sendErrorReply(QDBusError::LimitsExceeded, u"Too many inhibitors"_s);
        return 0;
    }
    const uint32_t cookie = nextCookie();
    m_inhibitors.emplace(cookie, caller);
    // One watch covers all of a caller's inhibitors, so only the first one starts it.
    if (held == 0) {
        m_callersGone->addWatchedService(caller);
        // The caller may have left before the watch began.
        forgetIfGone(caller);
    }
    qCDebug(lcPlatform) << "display held awake by" << application.left(loggedLength) << "for"
                        << reason.left(loggedLength);
    return cookie;
}

void ScreenSaverService::UnInhibit(uint cookie)
{
    if (!calledFromDBus())
        return;
    // Only the caller that holds a cookie gives it back.
    const QString caller = message().service();
    const auto it = m_inhibitors.find(cookie);
    if (it == m_inhibitors.end() || it->second != caller)
        return;
    m_inhibitors.erase(it);
    // The watch ends with the caller's last inhibitor; ending it sooner would leave the others
    // behind if the caller vanished.
    if (heldBy(caller) == 0)
        m_callersGone->removeWatchedService(caller);
}

bool ScreenSaverService::GetActive()
{
    return false;
}

void ScreenSaverService::forget(const QString& caller)
{
    // Both the watcher and the check in forgetIfGone() may report the same caller; the second time
    // there is nothing left to remove.
    std::erase_if(m_inhibitors, [&caller](const auto& entry) { return entry.second == caller; });
    m_callersGone->removeWatchedService(caller);
}

void ScreenSaverService::forgetIfGone(const QString& caller)
{
    whenAnswered(callLater(m_bus, u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s, u"org.freedesktop.DBus"_s,
                     u"NameHasOwner"_s, {caller}),
        this, [this, caller](const QDBusMessage& reply) {
            // A failed query says nothing about the caller, so its inhibitors stay.
            if (answered(reply) && !reply.arguments().constFirst().toBool())
                forget(caller);
        });
}

size_t ScreenSaverService::heldBy(const QString& caller) const
{
    return size_t(std::count_if(
        m_inhibitors.begin(), m_inhibitors.end(), [&caller](const auto& entry) { return entry.second == caller; }));
}

uint32_t ScreenSaverService::nextCookie()
{
    // Skips 0, which Inhibit() returns when it fails, and cookies still held after the counter
    // wraps: 4294967295 is followed by 0 and then 1. The limit on inhibitors guarantees a free
    // number.
    do {
        ++m_lastCookie;
    } while (m_lastCookie == 0 || m_inhibitors.contains(m_lastCookie));
    return m_lastCookie;
}

} // namespace nivola::platform
