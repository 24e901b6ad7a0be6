#pragma once

#include "kit/layer.h"

#include <QFont>

class QColor;
class QLabel;
class QString;
class QWidget;

namespace nivola::kit {

// A label of plain text at `size` points and `weight` in `colour`, on one line until told to wrap.
QLabel* textLabel(const QString& text, int size, QFont::Weight weight, const QColor& colour, QWidget* parent);

} // namespace nivola::kit
