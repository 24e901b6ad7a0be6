#pragma once

#include "platform/layer.h"

#include <QDBusConnection>
#include <QObject>

class QDBusMessage;
class QSocketNotifier;

namespace nivola::platform {

// Tells when the wall clock was set (a timer that the kernel cancels when the real-time clock
// jumps) and when the system's time zone changed (systemd-timedated's "Timezone"). Where either
// is missing, that one is never told. GUI thread.
class ClockChanges final : public QObject {
    Q_OBJECT
public:
    explicit ClockChanges(QDBusConnection systemBus = QDBusConnection::systemBus(), QObject* parent = nullptr);
    ~ClockChanges() override;

Q_SIGNALS:
    void clockSet();
    void timeZoneChanged();

private Q_SLOTS:
    void propertiesChanged(const QDBusMessage& message);

private:
    bool arm();
    void cancelled();

    QDBusConnection m_bus;
    int m_timer = -1;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace nivola::platform
