#pragma once

#include "windows/layer.h"

#include <QUrl>

namespace nivola::windows {

class UpdaterSlot;

// What the main window asks of the program's shell, which src/app fills. GUI thread only.
class MainWindowShell {
public:
    // The answer to switching launch at login.
    enum class LoginResult : quint8 {
        matches, // launch at login is now as asked
        notInstalled, // turning on did not take: the program is not installed
        failed, // the change did not take otherwise
    };

    virtual ~MainWindowShell() = default;

    // Launch at login is on, as read back from the system.
    virtual bool launchAtLogin() const = 0;
    virtual LoginResult setLaunchAtLogin(bool on) = 0;
    // Points at the tray icon for a few seconds; false when the icon cannot be found.
    virtual bool pointAtTrayIcon() = 0;
    // Where the program's own web pages are asked for now: the backup's base while the backup
    // hour runs, else the web API's base; empty when the build names none.
    virtual QUrl webBase() const = 0;
    // Ends the program as any quit does.
    virtual void quit() = 0;
    // The self-updater; nothing where the program has none.
    virtual UpdaterSlot* updater() { return nullptr; }
};

} // namespace nivola::windows
