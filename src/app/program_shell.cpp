/*
 * Answers the main window's requests by passing them to the objects and functions it was given,
 * translating the reply where the types differ.
 */
#include "app/program_shell.h"

#include "app/launch_at_login.h"
#include "app/layer.h"
#include "app/menu_bar_pointer.h"
#include "app/pointer_view.h"
#include "network/request_runner.h"

namespace nivola::app {

ProgramShell::ProgramShell(LaunchAtLogin& launchAtLogin, const RequestRunner& requests, std::function<void()> quit)
    : m_launchAtLogin(launchAtLogin)
    , m_requests(requests)
    , m_quit(std::move(quit))
{
}

bool ProgramShell::launchAtLogin() const
{
    return m_launchAtLogin.loginItemEnabled();
}

MainWindowShell::LoginResult ProgramShell::setLaunchAtLogin(bool on)
{
    // Without a `default` the compiler can warn about a new result, which until then counts as
    // failed.
    switch (m_launchAtLogin.setLaunchAtLogin(on)) {
    case LaunchAtLogin::Result::matches:
        return LoginResult::matches;
    case LaunchAtLogin::Result::notInstalled:
        return LoginResult::notInstalled;
    case LaunchAtLogin::Result::failed:
        break;
    }
    return LoginResult::failed;
}

bool ProgramShell::pointAtTrayIcon()
{
    return pointAtMenuBarIcon();
}

QUrl ProgramShell::webBase() const
{
    // The backup address counts only while the backup is active and has one; otherwise the normal
    // address is used.
    if (m_requests.backupIsActive() && m_requests.backupBaseURL())
        return *m_requests.backupBaseURL();
    return m_requests.baseURL();
}

void ProgramShell::quit()
{
    m_quit();
}

UpdaterSlot* ProgramShell::updater()
{
    // Asked anew on each call; null while no updater function is set.
    return m_updater ? m_updater() : nullptr;
}

} // namespace nivola::app
