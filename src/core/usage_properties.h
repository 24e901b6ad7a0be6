#pragma once

#include "core/layer.h"

#include <QString>
#include <QVariantMap>
#include <optional>

class QScreen;

namespace nivola::platform {
class Defaults;
} // namespace nivola::platform

namespace nivola::core {

// The install identifier of the usage events: a random UUID text kept under "analyticsID" in
// `defaults`, made on the first call. Safe from any thread.
QString analyticsInstallID(Defaults& defaults);

// The launch properties of the usage events, 19 entries: the install and session, the
// program's version, the operating system, the computer (`modelName` when known), its
// processor, memory and graphics, whether it has a battery, its region, language and time
// zone. GUI thread only (the graphics device is asked through OpenGL).
QVariantMap superProperties(Defaults& defaults, const std::optional<QString>& modelName, bool hasBattery);

// A screen's size in points and its scale: "1920x1080@1".
QString screenSizeText(const QScreen& screen);

} // namespace nivola::core
