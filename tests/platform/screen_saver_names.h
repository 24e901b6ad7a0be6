#pragma once

#include "platform/layer.h"

#include <QString>

namespace nivola::platform {

// The freedesktop screen saver's name on the session bus and its object's path.
inline const QString saver = QStringLiteral("org.freedesktop.ScreenSaver");
inline const QString saverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

} // namespace nivola::platform
