#pragma once

#include "platform/layer.h"

#include <QStringList>
#include <optional>

namespace nivola::platform {

struct DesktopSession;

// The desktop's own power or screen-saver settings, as a program (its absolute path) and its
// arguments: the one of the session's desktop where it is installed, else the first installed
// of all the desktops known; nothing when none is installed.
std::optional<QStringList> desktopSettingsCommand(const DesktopSession& session);

} // namespace nivola::platform
