#pragma once

#include "platform/layer.h"

#include <chrono>
#include <functional>

class QCoreApplication;

namespace nivola::platform {

// How long a termination signal leaves the program to begin its quit: a GUI thread that has not
// got back to its event loop by then is not coming back soon enough.
inline constexpr std::chrono::seconds quitGrace{3};
// How long the quit work and the teardown after it may take before the process ends all the same.
inline constexpr std::chrono::seconds teardownGrace{5};

// Quits `app` through its event loop on SIGTERM, SIGINT and SIGHUP, so logging out, a shutdown
// or Ctrl-C end the program as cleanly as its own Quit does. A program that has not begun to
// quit within quitGrace of the first signal, its GUI thread busy, is ended from a thread of its
// own: `lastSave` runs there first (it must need nothing of the GUI thread), then the process
// ends by the signal. One that began but has not ended within teardownGrace more ends with 0:
// its quit work has run. `lastSave` is let go with `app`.
void quitOnTerminationSignals(QCoreApplication& app, std::function<void()> lastSave = {});

// Ends the event loop as a quit does: every window is asked to close first, and one that refuses
// (a window Qt does not count as its own to close) keeps nothing running. The quit work
// (aboutToQuit) runs either way. GUI thread.
void quitProgram();

} // namespace nivola::platform
