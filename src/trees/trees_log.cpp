#include "trees/trees_log.h"

namespace nivola {

Q_LOGGING_CATEGORY(lcTrees, "nivola.trees")

} // namespace nivola
