/*
 * Declares the lcUpdates logging category for any source that includes it.
 */
#pragma once

#include "updates/layer.h"

#include <QLoggingCategory>

namespace nivola::updates {

Q_DECLARE_LOGGING_CATEGORY(lcUpdates)

} // namespace nivola::updates
