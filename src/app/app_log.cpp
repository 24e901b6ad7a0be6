/*
 * Defines the logging category "nivola.app" that the header declares.
 */
#include "app/app_log.h"

#include "app/layer.h"

namespace nivola::app {

Q_LOGGING_CATEGORY(lcApp, "nivola.app")

} // namespace nivola::app
