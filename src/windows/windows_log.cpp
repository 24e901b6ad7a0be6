#include "windows/windows_log.h"

namespace nivola {

Q_LOGGING_CATEGORY(lcWindows, "nivola.windows")

} // namespace nivola
