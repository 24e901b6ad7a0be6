/*
 * Defines the logging category once, under the quoted name that filter rules match.
 */
#include "decorations/decorations_log.h"

#include "decorations/layer.h"

namespace nivola::decorations {

Q_LOGGING_CATEGORY(lcDecorations, "nivola.decorations")

} // namespace nivola::decorations
