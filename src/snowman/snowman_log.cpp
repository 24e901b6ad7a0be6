/*
 * Defines the Qt logging category that the header declares.
 */
#include "snowman/snowman_log.h"

#include "snowman/layer.h"

namespace nivola::snowman {

Q_LOGGING_CATEGORY(lcSnowman, "nivola.snowman")

} // namespace nivola::snowman
