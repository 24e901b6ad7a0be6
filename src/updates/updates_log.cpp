/*
 * Defines the category through which messages are logged and filtered as "nivola.updates".
 */
#include "updates/updates_log.h"

#include "updates/layer.h"

namespace nivola::updates {

Q_LOGGING_CATEGORY(lcUpdates, "nivola.updates")

} // namespace nivola::updates
