/*
 * Declares the category's accessor, so files that include this can log to it.
 */
#pragma once

#include "decorations/layer.h"

#include <QLoggingCategory>

namespace nivola::decorations {

Q_DECLARE_LOGGING_CATEGORY(lcDecorations)

} // namespace nivola::decorations
