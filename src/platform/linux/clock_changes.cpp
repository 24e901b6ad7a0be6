/*
 * Turns two system events into Qt signals. A timer descriptor becomes readable when the clock is
 * set; its notifier calls `cancelled`, which arms the timer again and emits `clockSet`. A
 * PropertiesChanged message on the system bus leads to `timeZoneChanged`. The two paths share
 * nothing, so either works without the other.
 */
#include "platform/linux/clock_changes.h"

#include "platform/layer.h"
#include "platform/linux/dbus_calls.h"
#include "platform/log.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QSocketNotifier>
#include <QVariantMap>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <limits>
#include <sys/timerfd.h>
#include <unistd.h>

namespace nivola::platform {

using namespace Qt::StringLiterals;

namespace {

const QString timedateService = u"org.freedesktop.timedate1"_s;
const QString timedatePath = u"/org/freedesktop/timedate1"_s;

} // namespace

ClockChanges::ClockChanges(QDBusConnection systemBus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(systemBus))
{
    m_timer = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_timer >= 0 && arm()) {
        m_notifier = new QSocketNotifier(m_timer, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &ClockChanges::cancelled);
    } else {
        qCInfo(lcPlatform) << "clock changes are not told: no cancellable timer";
    }
    if (m_bus.isConnected()) {
        m_bus.connect(timedateService, timedatePath, propertiesInterface, u"PropertiesChanged"_s, this,
            SLOT(propertiesChanged(QDBusMessage)));
    }
}

ClockChanges::~ClockChanges()
{
    // Deleted by hand so that the notifier is gone before its descriptor is closed; as a child
    // object it would outlive it.
    delete m_notifier;
    if (m_timer >= 0)
        ::close(m_timer);
}

bool ClockChanges::arm()
{
    // A timer for the far future that never fires; the kernel cancels it whenever the clock is set.
    itimerspec far{};
    far.it_value.tv_sec = std::numeric_limits<time_t>::max() / 2;
    // The kernel honours cancel-on-set only for an absolute time on a real-time clock, hence both
    // flags together.
    return timerfd_settime(m_timer, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &far, nullptr) == 0;
}

void ClockChanges::cancelled()
{
    std::uint64_t expirations = 0;
    const ssize_t got = ::read(m_timer, &expirations, sizeof expirations);
    // A cancelled timer fails the read with ECANCELED. Any other result, such as EAGAIN from the
    // non-blocking descriptor, is ignored.
    if (got < 0 && errno == ECANCELED) {
        arm();
        Q_EMIT clockSet();
    }
}

void ClockChanges::propertiesChanged(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    // The arguments are the interface, the changed values, and the names of properties invalidated
    // without a value.
    if (arguments.size() < 3)
        return;
    const QVariantMap changed = qdbus_cast<QVariantMap>(arguments.at(1));
    const QStringList invalidated = arguments.at(2).toStringList();
    if (changed.contains(u"Timezone"_s) || invalidated.contains(u"Timezone"_s)) {
        // The C library reads the zone again only when asked.
        tzset();
        Q_EMIT timeZoneChanged();
    }
}

} // namespace nivola::platform
