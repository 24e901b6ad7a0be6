/*
 * Declares the category under which service_addresses.cpp logs the settings it rejects.
 */
#pragma once

#include "core/layer.h"

#include <QLoggingCategory>

namespace nivola::core {

Q_DECLARE_LOGGING_CATEGORY(lcCore)

} // namespace nivola::core
