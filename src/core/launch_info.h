#pragma once

#include "core/layer.h"

#include <QDateTime>
#include <QString>

namespace nivola::core {

// Facts of this launch, each made once on first use and safe to read from any thread.

// A random UUID text, new for every launch (the usage events' session).
QString sessionID();
// The time of the first read: read early at start-up, it is the launch time.
QDateTime launchDate();
// The program's version ("2.3.0"), "?" when the application has none.
QString appVersion();
// The build number the build was given, "?" when none.
QString appBuild();

} // namespace nivola::core
