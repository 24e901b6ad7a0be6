/*
 * Renders one SVG from the compiled-in resources into seven square pixmaps, 16 to 128 pixels wide,
 * and gathers them in a single icon.
 */
#include "app/app_icon.h"

#include "app/layer.h"
#include "kit/kit_resources.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <array>

namespace nivola::app {

QIcon appIcon()
{
    loadKitResources();
    QSvgRenderer renderer(QStringLiteral(":/icons/nivola.svg"));
    QIcon icon;
    for (int size : std::array{16, 22, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        // Painting ends before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace nivola::app
