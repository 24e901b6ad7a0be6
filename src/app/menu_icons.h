#pragma once

#include "app/layer.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>
#include <optional>

namespace nivola::app {

// The program's own vector icon `name` (a resource "name.svg"), `size` points square, its
// shape filled with `colour` and the rest left transparent, drawn for a display of
// `pixelRatio`. Nothing when there is no such icon or it cannot be read.
std::optional<QImage> tintedIcon(const QString& name, const QColor& colour, int size, qreal pixelRatio = 1.0);

// The icon of a menu item: `tintedIcon` at 16 points, in full colour; an empty icon when there
// is no such icon.
QIcon menuIcon(const QString& name, const QColor& colour);

// `text` as a menu shows it unchanged: an ampersand would otherwise mark a shortcut letter.
QString menuText(const QString& text);

} // namespace nivola::app
