#pragma once

#include <QString>

namespace nivola {

// The first `count` characters of `text`, never half a surrogate pair.
QString firstCharacters(const QString& text, qsizetype count);

} // namespace nivola
