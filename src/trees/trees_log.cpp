/*
 * Defines the logging category behind `lcTrees`, whose messages carry the name "nivola.trees".
 */
#include "trees/trees_log.h"

#include "trees/layer.h"

namespace nivola::trees {

Q_LOGGING_CATEGORY(lcTrees, "nivola.trees")

} // namespace nivola::trees
