#pragma once

#include <QLoggingCategory>

namespace nivola {

Q_DECLARE_LOGGING_CATEGORY(lcSnowman)

} // namespace nivola
