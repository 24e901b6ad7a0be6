/*
 * Declares lcDesk so that desk sources can log under one category.
 */
#pragma once

#include "desk/layer.h"

#include <QLoggingCategory>

namespace nivola::desk {

Q_DECLARE_LOGGING_CATEGORY(lcDesk)

} // namespace nivola::desk
