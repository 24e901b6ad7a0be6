/*
 * Builds a menu item's icon from one tinted picture for each pixel ratio, and doubles ampersands
 * in titles because Qt's menus draw a doubled one as a single character.
 */
#include "app/menu_icons.h"

#include "app/layer.h"
#include "kit/tinted_icon.h"

#include <array>

namespace nivola::app {

using namespace Qt::StringLiterals;

namespace {

constexpr int menuIconSize = 16; // points
constexpr std::array menuPixelRatios{1.0, 2.0};

} // namespace

QIcon menuIcon(const QString& name, const QColor& colour)
{
    QIcon icon;
    for (qreal ratio : menuPixelRatios) {
        if (const auto image = tintedIcon(name, colour, menuIconSize, ratio))
            icon.addPixmap(QPixmap::fromImage(*image));
    }
    return icon;
}

QString menuText(const QString& text)
{
    QString shown = text;
    return shown.replace(u'&', u"&&"_s);
}

} // namespace nivola::app
