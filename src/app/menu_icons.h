#pragma once

#include "app/layer.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>
#include <optional>

namespace nivola::app {

// The icon of a menu item: `tintedIcon` at 16 points, in full colour; an empty icon when there
// is no such icon.
QIcon menuIcon(const QString& name, const QColor& colour);

// `text` as a menu shows it unchanged: an ampersand would otherwise mark a shortcut letter.
QString menuText(const QString& text);

} // namespace nivola::app
