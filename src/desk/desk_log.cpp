#include "desk/desk_log.h"

namespace nivola {

Q_LOGGING_CATEGORY(lcDesk, "nivola.desk")

} // namespace nivola
