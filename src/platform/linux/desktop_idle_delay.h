#pragma once

#include "platform/layer.h"

#include <optional>

namespace nivola::platform {

struct DesktopSession;

// Seconds of idle after which the session's desktop blanks or locks the screen by its own
// setting, where that can be read without a shell: the GNOME family's
// org.gnome.desktop.session idle-delay (through gsettings), KDE's screen locker
// (kscreenlockerrc, [Daemon] Autolock and Timeout). Nothing when it never does, on other
// desktops, or when the setting cannot be read. Blocking (up to about a second); any thread.
std::optional<int> desktopIdleDelaySeconds(const DesktopSession& session);

} // namespace nivola::platform
