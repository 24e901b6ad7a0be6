/*
 * Lets any source that includes it log to `lcTrees`.
 */
#pragma once

#include "trees/layer.h"

#include <QLoggingCategory>

namespace nivola::trees {

Q_DECLARE_LOGGING_CATEGORY(lcTrees)

} // namespace nivola::trees
