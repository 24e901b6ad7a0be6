#include "core/core_log.h"

namespace nivola {

Q_LOGGING_CATEGORY(lcCore, "nivola.core")

} // namespace nivola
