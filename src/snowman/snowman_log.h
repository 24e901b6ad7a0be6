/*
 * Declares the Qt logging category that including sources can share.
 */
#pragma once

#include "snowman/layer.h"

#include <QLoggingCategory>

namespace nivola::snowman {

Q_DECLARE_LOGGING_CATEGORY(lcSnowman)

} // namespace nivola::snowman
