/*
 * Declares the logging category so that several sources can share it.
 */
#pragma once

#include "app/layer.h"

#include <QLoggingCategory>

namespace nivola::app {

Q_DECLARE_LOGGING_CATEGORY(lcApp)

} // namespace nivola::app
