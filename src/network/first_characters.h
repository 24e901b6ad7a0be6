#pragma once

#include "network/layer.h"

#include <QString>

namespace nivola::network {

// The first `count` characters of `text`, never half a surrogate pair.
QString firstCharacters(const QString& text, qsizetype count);

} // namespace nivola::network
