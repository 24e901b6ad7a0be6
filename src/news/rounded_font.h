#pragma once

#include "news/layer.h"

#include <QColor>
#include <QFont>

class QLabel;
class QWidget;

namespace nivola::news {

// The rounded face of the news and the first-run pages at `size` points: Comfortaa for Latin and
// Cyrillic, the CJK glyphs from Noto, the window's own font for anything else.
QFont roundedFont(double size, QFont::Weight weight = QFont::Normal);
// The face of the flags.
QFont emojiFont(double size);
// A plain-text label that wraps, in the rounded face at `size` points and in `colour`.
QLabel* wrappingLabel(int size, QFont::Weight weight, const QColor& colour, QWidget* parent);

} // namespace nivola::news
