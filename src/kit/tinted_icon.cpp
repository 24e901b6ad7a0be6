/*
 * Turns a named SVG from the program's resources into a square image of a single colour. The icon
 * is drawn first and then painted over where it left pixels, so its own colours don't matter, only
 * its coverage.
 */
#include "kit/tinted_icon.h"

#include "kit/kit_resources.h"
#include "kit/layer.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace nivola::kit {

using namespace Qt::StringLiterals;

std::optional<QImage> tintedIcon(const QString& name, const QColor& colour, int size, qreal pixelRatio)
{
    loadKitResources();
    const QString path = u":/icons/"_s + name + u".svg"_s;
    if (!QFile::exists(path))
        return std::nullopt;
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return std::nullopt;
    // Rounded to whole pixels: 15 points at a ratio of 1.5 give 22.5, so 23.
    const int pixels = qRound(size * pixelRatio);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    // The shape takes the colour; what is transparent stays so.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(image.rect(), colour);
    painter.end();
    // Set only after drawing, since a painter on an image with a ratio scales its coordinates and
    // the pixel-sized rectangles would come out too large.
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

} // namespace nivola::kit
