#pragma once

#include "app/layer.h"

#include <QObject>
#include <functional>

namespace nivola::platform {
class Clock;
class DesktopNotifications;
} // namespace nivola::platform

namespace nivola::app {

// The tray icon is the program's only way in. Where the desktop has no system tray (neither a
// StatusNotifierItem watcher nor an XEmbed tray), the program says so once, in the log and in a
// desktop notification that tells how to quit it, rather than run unseen. GUI thread only.
class NoTrayNotice final : public QObject {
    Q_OBJECT
public:
    // Seconds a tray has to come up after the program: at login both start side by side.
    static constexpr double trayGrace = 10.0;

    // `trayAvailable`: whether a system tray can show the program's icon now.
    NoTrayNotice(std::function<bool()> trayAvailable, DesktopNotifications& notifications, Clock& clock,
        QObject* parent = nullptr);

    // Looks for the tray now and, when there is none, once more after the grace.
    void start();

private:
    void checkAgain();

    std::function<bool()> m_trayAvailable;
    DesktopNotifications& m_notifications;
    Clock& m_clock;
};

} // namespace nivola::app
