/*
 * Declares the logging category that the play sources share for warnings.
 */
#pragma once

#include "play/layer.h"

#include <QLoggingCategory>

namespace nivola::play {

Q_DECLARE_LOGGING_CATEGORY(lcPlay)

} // namespace nivola::play
