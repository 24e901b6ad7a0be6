#pragma once

#include "platform/layer.h"

class QCoreApplication;

namespace nivola::platform {

// Quits `app` through its event loop on SIGTERM, SIGINT and SIGHUP, so logging out, a shutdown
// or Ctrl-C end the program as cleanly as its own Quit does.
void quitOnTerminationSignals(QCoreApplication& app);

} // namespace nivola::platform
