/*
 * Defines the logging category, which Qt's filter rules address as nivola.core.
 */
#include "core/core_log.h"

#include "core/layer.h"

namespace nivola::core {

Q_LOGGING_CATEGORY(lcCore, "nivola.core")

} // namespace nivola::core
