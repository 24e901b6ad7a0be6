/*
 * Declares the lcWindows logging category for sources that include it.
 */
#pragma once

#include "windows/layer.h"

#include <QLoggingCategory>

namespace nivola::windows {

Q_DECLARE_LOGGING_CATEGORY(lcWindows)

} // namespace nivola::windows
