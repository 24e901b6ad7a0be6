#pragma once

#include "platform/idle_system.h"
#include "platform/layer.h"
#include "platform/linux/desktop_session.h"
#include "platform/linux/screen_saver_service.h"
#include "platform/x11/blanking_timeouts.h"

#include <QDBusConnection>
#include <functional>

namespace nivola::platform {

// The desktop's idle handling as an X11 session shows it: the idle time and the server's own
// blanking from X, the inhibitors from logind and the session's screen-saver service (answered
// by the program itself where no other program does), the desktop's own idle setting and
// settings program from its environment.
class SessionIdleSystem final : public IdleSystem {
    Q_OBJECT
public:
    struct ServerReadings {
        std::function<std::optional<double>()> idleSeconds; // GUI thread
        std::function<std::optional<x11::BlankingTimeouts>()> blanking; // any thread
    };

    SessionIdleSystem(QDBusConnection system, QDBusConnection session, DesktopSession desktop, ServerReadings server,
        QObject* parent = nullptr);

    std::optional<double> idleSeconds() override { return m_server.idleSeconds(); }
    bool displaySleepHeld() override;
    void setAnswering(bool on) override { m_service.setAnswering(on); }
    std::optional<int> displaySleepMinutes() const override;
    bool desktopStartsFirst(int minutes) const override;
    std::optional<QStringList> settingsCommand() const override;

private:
    bool sessionServiceHolds();

    QDBusConnection m_system;
    QDBusConnection m_session;
    const DesktopSession m_desktop;
    const ServerReadings m_server;
    ScreenSaverService m_service;
    QByteArray m_askedLast; // which service the last question went to, for the log
};

} // namespace nivola::platform
