#pragma once

#include "updates/layer.h"

#include <QString>
#include <optional>

namespace nivola::updates {

// The file's SHA-256 as 64 lower-case hexadecimal characters, read in 4 MiB chunks so memory stays
// small whatever its size; nothing when it cannot be opened or read. Blocks: call it off the GUI
// thread for large files.
std::optional<QString> sha256OfFile(const QString& path);

} // namespace nivola::updates
