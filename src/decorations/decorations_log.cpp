#include "decorations/decorations_log.h"

namespace nivola {

Q_LOGGING_CATEGORY(lcDecorations, "nivola.decorations")

} // namespace nivola
