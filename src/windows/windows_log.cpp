/*
 * Defines the lcWindows category under the name nivola.windows, once.
 */
#include "windows/windows_log.h"

#include "windows/layer.h"

namespace nivola::windows {

Q_LOGGING_CATEGORY(lcWindows, "nivola.windows")

} // namespace nivola::windows
