#pragma once

#include "app/layer.h"

#include <QIcon>

namespace nivola::app {

// The program's own snowflake, drawn from its vector source at the usual window sizes.
QIcon appIcon();

} // namespace nivola::app
