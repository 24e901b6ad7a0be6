#pragma once

#include <QIcon>

namespace nivola {

// The program's own snowflake, drawn from its vector source at the usual window sizes.
QIcon appIcon();

} // namespace nivola
