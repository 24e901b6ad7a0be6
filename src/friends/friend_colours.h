#pragma once

#include "friends/layer.h"

#include <QColor>
#include <QString>
#include <cstdint>

namespace nivola::friends {

// The colours a friend wears, taken from the name alone so that one name looks the same on every
// computer: a 16-bit hash over its code points.
std::uint16_t nameHash(const QString& name);
// Hues in whole degrees.
int scarfHue(const QString& name);
int avatarHue(const QString& name);

QColor scarfColour(const QString& name);
// The avatar's gradient, from its top left to its bottom right.
QColor avatarTop(const QString& name);
QColor avatarBottom(const QString& name);

} // namespace nivola::friends
