/*
 * Defines the logging category that filter rules address as nivola.desk.
 */
#include "desk/desk_log.h"

#include "desk/layer.h"

namespace nivola::desk {

Q_LOGGING_CATEGORY(lcDesk, "nivola.desk")

} // namespace nivola::desk
