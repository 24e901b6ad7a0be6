#pragma once

#include "wallpapers/layer.h"

#include <QString>
#include <map>

namespace nivola::platform {
class Defaults;
} // namespace nivola::platform

namespace nivola::wallpapers {

// The sums files were last verified against, by file name ("wallpaperChecksums"). Entries are
// added or replaced, never removed.
class StoredChecksums {
public:
    static constexpr char key[] = "wallpaperChecksums";

    // The stored sums; none when the key is missing or any value is not a text.
    static std::map<QString, QString> read(const Defaults& defaults);
    // Adds `sums` to what is stored, a new sum replacing an old one of the same name.
    static void add(Defaults& defaults, const std::map<QString, QString>& sums);
};

} // namespace nivola::wallpapers
