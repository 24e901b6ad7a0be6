#pragma once

#include "platform/layer.h"

#include <QString>
#include <cstdint>

namespace nivola::platform {

// The name the kernel keeps for process `pid` (/proc/<pid>/comm: its program's file name, cut
// to 15 bytes), such as "xterm"; empty when the process is gone or not ours to look at.
QString processName(int32_t pid);

} // namespace nivola::platform
