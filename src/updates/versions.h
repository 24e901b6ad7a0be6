#pragma once

#include "updates/layer.h"

#include <QString>

namespace nivola::updates {

// Compares two dotted versions by their first three numbers (a missing or unreadable piece counts
// as 0): negative, zero or positive.
int compareVersions(const QString& left, const QString& right);

// Whether `version` may name a folder of releases: 1 to 64 of [0-9A-Za-z.+_-], not starting
// with a dot.
bool isPlainVersion(const QString& version);

} // namespace nivola::updates
