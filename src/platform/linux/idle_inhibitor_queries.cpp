/*
 * Asks over D-Bus whether something is holding off the idle state, blocking until each reply or
 * its timeout. One function reads logind's list of inhibitors on the system bus; the other puts a
 * yes-or-no question to up to two desktop services on the session bus, through a shared helper.
 * Failure reads as false for logind, but as no value for the desktop.
 */
#include "platform/linux/idle_inhibitor_queries.h"

#include "platform/layer.h"
#include "platform/linux/dbus_calls.h"

#include <QDBusArgument>
#include <QDBusMessage>

namespace nivola::platform {

using namespace Qt::StringLiterals;

namespace {

// Most of logind's inhibitors looked at: a system has a handful.
constexpr int maxInhibitorsRead = 4096;
// org.gnome.SessionManager's inhibit flag for idle.
constexpr uint gnomeInhibitIdle = 8;

std::optional<bool> askBool(const QDBusConnection& bus, const QString& service, const QString& path,
    const QString& interface, const QString& method, const QVariantList& arguments = {})
{
    const QDBusMessage reply = callNow(bus, service, path, interface, method, arguments, idleInhibitTimeoutMs);
    // The type is checked because toBool() also converts other types, which would turn an
    // unexpected reply into an answer.
    if (!answered(reply) || reply.arguments().constFirst().userType() != QMetaType::Bool)
        return std::nullopt;
    return reply.arguments().constFirst().toBool();
}

} // namespace

bool logindInhibitsIdle(const QDBusConnection& system)
{
    if (!system.isConnected())
        return false;
    const QDBusMessage reply = callNow(system, u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s,
        u"org.freedesktop.login1.Manager"_s, u"ListInhibitors"_s, {}, idleInhibitTimeoutMs);
    if (!answered(reply) || !reply.arguments().constFirst().canConvert<QDBusArgument>())
        return false;
    const auto list = reply.arguments().constFirst().value<QDBusArgument>();
    // The fields are taken out by position below, so the layout must be exactly four strings and
    // two unsigned integers.
    if (list.currentSignature() != u"a(ssssuu)"_s)
        return false;
    bool held = false;
    // Every level begun is ended: ending it frees what reading it took.
    list.beginArray();
    // Stops at the first match; one blocking idle inhibitor settles the answer.
    for (int i = 0; i < maxInhibitorsRead && !held && !list.atEnd(); ++i) {
        QString what, who, why, mode;
        uint uid = 0, pid = 0;
        list.beginStructure();
        list >> what >> who >> why >> mode >> uid >> pid;
        list.endStructure();
        // "what" names the inhibited operations, colon-separated: "sleep:idle".
        held = mode == u"block"_s && what.split(u':').contains(u"idle"_s);
    }
    list.endArray();
    return held;
}

std::optional<DesktopInhibitAnswer> desktopInhibitsIdle(const QDBusConnection& session)
{
    if (!session.isConnected())
        return std::nullopt;
    // Tests whether there was an answer, not what it was: a reply of false is returned too, and
    // the second service is then not asked. With both silent the waits add up to about 2 x 250 =
    // 500 ms.
    if (const auto held
        = askBool(session, u"org.freedesktop.PowerManagement"_s, u"/org/freedesktop/PowerManagement/Inhibit"_s,
            u"org.freedesktop.PowerManagement.Inhibit"_s, u"HasInhibit"_s)) {
        return DesktopInhibitAnswer{*held, "org.freedesktop.PowerManagement.Inhibit"};
    }
    if (const auto held = askBool(session, u"org.gnome.SessionManager"_s, u"/org/gnome/SessionManager"_s,
            u"org.gnome.SessionManager"_s, u"IsInhibited"_s, {gnomeInhibitIdle})) {
        return DesktopInhibitAnswer{*held, "org.gnome.SessionManager"};
    }
    return std::nullopt;
}

} // namespace nivola::platform
