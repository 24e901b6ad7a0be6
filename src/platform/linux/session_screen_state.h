#pragma once

#include "platform/layer.h"
#include "platform/screen_state.h"

#include <QDBusConnection>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace nivola::platform {

class Clock;
class ClockTimer;

// The screen's state from the session's services: logind (org.freedesktop.login1 on the system
// bus: the session's LockedHint and Active, its Lock and Unlock signals, the manager's
// PrepareForSleep), the screen saver (org.freedesktop.ScreenSaver on the session bus, and the X
// server's own, as its owner tells) and the displays' power, which has no signal and is asked
// every few seconds. Every service that is
// missing or does not answer counts as awake.
class SessionScreenState final : public ScreenState {
    Q_OBJECT
public:
    // `displaysOn` tells whether the displays are powered on (DPMS on X11).
    SessionScreenState(QDBusConnection system, QDBusConnection session, std::function<bool()> displaysOn, Clock& clock,
        QObject* parent = nullptr);
    ~SessionScreenState() override;

    bool screenAwake() const override;
    bool locked() const override { return m_locked; }
    bool sessionActive() const override { return m_active; }
    bool desktopSaverRunning() const override { return m_sessionSaverActive || m_serverSaverRunning; }
    bool displaysAsleep() const override { return !m_displaysPowered; }

    // The X server's own screen saver started or stopped.
    void setServerSaverRunning(bool running);

private Q_SLOTS:
    void prepareForSleep(bool sleeping);
    void lock();
    void unlock();
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void screenSaverActiveChanged(bool active);

private:
    void findSession();
    void watchSession(const QString& path);
    void readSession();
    void takeSession(const QVariantMap& properties);
    void setLocked(bool locked, const QString& event);
    void readScreenSaver();
    void setSaver(bool& reading, bool running, const QString& event);
    void checkDisplays();

    QDBusConnection m_system;
    QDBusConnection m_session;
    std::function<bool()> m_displaysOn;
    QString m_sessionPath;
    bool m_locked = false;
    bool m_active = true;
    bool m_sessionSaverActive = false;
    bool m_serverSaverRunning = false;
    bool m_displaysPowered = true;
    std::unique_ptr<ClockTimer> m_displayCheck;
};

} // namespace nivola::platform
