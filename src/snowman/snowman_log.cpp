#include "snowman/snowman_log.h"

namespace nivola {

Q_LOGGING_CATEGORY(lcSnowman, "nivola.snowman")

} // namespace nivola
