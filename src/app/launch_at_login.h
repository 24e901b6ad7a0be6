#pragma once

#include "platform/login_item.h"

#include <QString>

namespace nivola {

class Defaults;
class UsageEvents;

// Launch at login: the program starts quietly with the user's session. The settings window's
// switch turns it on and off; finishing onboarding turns it on once per installation. GUI
// thread only.
class LaunchAtLogin {
public:
    // The answer to a switch. (The values skipped are answers only the macOS login-item
    // service gives: approval needed, not in the Applications folder.)
    enum class Result : quint8 {
        failed = 2, // the change did not take; it was reported
        matches = 3, // launch at login is now as asked
    };

    LaunchAtLogin(LoginItem& item, Defaults& defaults, UsageEvents& events);

    // Turns launch at login on or off and reads it back; a state that does not match is
    // reported as an error with the state read.
    Result setLaunchAtLogin(bool on);
    // Turns it on, the first time only: a user who turns it off later keeps it off.
    void defaultLaunchAtLogin();
    // Launch at login is on now, as read back from the system.
    bool loginItemEnabled() const;

    static QString statusText(LoginItemStatus status);

private:
    LoginItem& m_item;
    Defaults& m_defaults;
    UsageEvents& m_events;
};

} // namespace nivola
