#pragma once

#include "platform/layer.h"

#include <QString>
#include <cstdint>

namespace nivola::platform {

// The canonical path of the program process `pid` runs (/proc/<pid>/exe); empty when the process
// is gone or not ours to look at.
QString processExecutable(int32_t pid);

} // namespace nivola::platform
