#include "app/app_log.h"

namespace nivola {

Q_LOGGING_CATEGORY(lcApp, "nivola.app")

} // namespace nivola
