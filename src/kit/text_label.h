#pragma once

#include <QFont>

class QColor;
class QLabel;
class QString;
class QWidget;

namespace nivola {

// A label of plain text at `size` points and `weight` in `colour`, on one line until told to wrap.
QLabel* textLabel(const QString& text, int size, QFont::Weight weight, const QColor& colour, QWidget* parent);

} // namespace nivola
