#pragma once

#include "app/layer.h"
#include "platform/login_item.h"

#include <QString>

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Defaults;
} // namespace nivola::platform

namespace nivola::app {

// Launch at login: the program starts quietly with the user's session. The settings window's
// switch turns it on and off; finishing onboarding turns it on once per installation. Only an
// installed program registers itself: one run from a build folder or a temporary place leaves
// launch at login to the installed program's first launch. GUI thread only.
class LaunchAtLogin {
public:
    // The answer to a switch. (The value skipped is an answer only the macOS login-item service
    // gives: approval needed.)
    enum class Result : quint8 {
        notInstalled = 1, // turning on did not take and the program is not installed; it was reported
        failed = 2, // the change did not take otherwise; it was reported
        matches = 3, // launch at login is now as asked
    };

    LaunchAtLogin(LoginItem& item, Defaults& defaults, UsageEvents& events);

    // Turns launch at login on or off and reads it back; a state that does not match is
    // reported as an error with the state read and where the program lives.
    Result setLaunchAtLogin(bool on);
    // Turns it on, the first time an installed program runs only: a user who turns it off later
    // keeps it off. A program that is not installed says so in the log, once.
    void defaultLaunchAtLogin();
    // Launch at login is on now, as read back from the system.
    bool loginItemEnabled() const;

    static QString statusText(LoginItemStatus status);

private:
    LoginItem& m_item;
    Defaults& m_defaults;
    UsageEvents& m_events;
    bool m_toldNotInstalled = false;
};

} // namespace nivola::app
