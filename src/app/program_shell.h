#pragma once

#include "app/layer.h"
#include "windows/main_window_shell.h"

#include <functional>

namespace nivola::network {
class RequestRunner;
} // namespace nivola::network

namespace nivola::app {

class LaunchAtLogin;

// What the main window asks of the program, answered by the program's own parts: launch at
// login, the tray icon's pointer, the web API's hosts and quitting.
class ProgramShell final : public MainWindowShell {
public:
    // `launchAtLogin` and `requests` outlive the shell.
    ProgramShell(LaunchAtLogin& launchAtLogin, const RequestRunner& requests, std::function<void()> quit);

    bool launchAtLogin() const override;
    LoginResult setLaunchAtLogin(bool on) override;
    bool pointAtTrayIcon() override;
    QUrl webBase() const override;
    void quit() override;
    UpdaterSlot* updater() override;
    // Where the self-updater is found once the launch made it.
    void setUpdater(std::function<UpdaterSlot*()> updater) { m_updater = std::move(updater); }

private:
    LaunchAtLogin& m_launchAtLogin;
    const RequestRunner& m_requests;
    std::function<void()> m_quit;
    std::function<UpdaterSlot*()> m_updater;
};

} // namespace nivola::app
