#pragma once

#include "platform/layer.h"

#include <QProcessEnvironment>

namespace nivola::platform {

// Whether this session lets the program read other programs' windows and the dock, which the
// weather settles on: an X11 session whose EWMH window manager keeps its stacking list. A
// Wayland session (XWayland included) hides other programs' windows, and without a window
// manager there is no list to read. X11 asks no permission for it, so this is only a probe.
bool otherWindowsReadable(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// Whether the session named by `environment` is a Wayland one.
bool waylandSession(const QProcessEnvironment& environment);

} // namespace nivola::platform
