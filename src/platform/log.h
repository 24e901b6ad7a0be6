#pragma once

#include "platform/layer.h"

#include <QLoggingCategory>

namespace nivola::platform {

Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

// Sends every Qt message to stderr and to the system log (syslog, which the journal reads),
// tagged with its category. Called once at start-up, before the first message.
void installLogHandler();

} // namespace nivola::platform
