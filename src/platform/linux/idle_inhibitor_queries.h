#pragma once

#include "platform/layer.h"

#include <QDBusConnection>
#include <optional>

namespace nivola::platform {

// Blocking questions to the session's services whether some program keeps the display awake.
// Each waits at most `idleInhibitTimeoutMs`; a missing service or a late answer counts as none.

constexpr int idleInhibitTimeoutMs = 250;

// logind (org.freedesktop.login1 on the system bus) lists an inhibitor of "idle" in mode
// "block".
bool logindInhibitsIdle(const QDBusConnection& system);

// The desktop's own screen-saver service holds an inhibitor, as far as it answers the question:
// org.freedesktop.PowerManagement.Inhibit HasInhibit (KDE, Xfce), else org.gnome.SessionManager
// IsInhibited for idle (the GNOME family). Nothing when neither answers.
struct DesktopInhibitAnswer {
    bool held;
    const char* source; // the service that answered, for the log
};
std::optional<DesktopInhibitAnswer> desktopInhibitsIdle(const QDBusConnection& session);

} // namespace nivola::platform
