#pragma once

#include <QIcon>

namespace nivola {

// The program's snowflake, drawn from its vector source at the usual tray and window sizes.
QIcon appIcon();

} // namespace nivola
