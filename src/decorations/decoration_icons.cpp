/*
 * Supplies decoration pictures at icon use, made on first request and kept until the program ends.
 * icon() caches one picture per kind, and menuIcon() scales the red bauble's into a small square.
 * Both return references to the kept images, not copies.
 */
#include "decorations/decoration_icons.h"

#include "decorations/decoration_pictures.h"
#include "decorations/layer.h"
#include "kit/figure/canvas.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <map>

namespace nivola::decorations {

namespace {

// The icons are drawn at two pixels per point.
constexpr double iconScale = 2;
constexpr double menuIconSide = 16;

QImage transparent(QSizeF points)
{
    // The size is in pixels, so 16 points make 32; the ratio set below lets painters go on
    // counting in points.
    QImage image(int(std::ceil(points.width() * iconScale)), int(std::ceil(points.height() * iconScale)),
        QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(iconScale);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    return image;
}

} // namespace

const QImage& DecorationIcons::icon(Decoration kind)
{
    // Map entries don't move when others are added, so references handed out earlier stay valid.
    static std::map<Decoration, QImage> icons;
    const auto found = icons.find(kind);
    if (found != icons.end())
        return found->second;
    QImage picture = decorationImage(kind, std::nullopt, iconScale);
    // A kind without a picture gets a clear one of its own size, cached like the rest, so callers
    // never receive a null image.
    if (picture.isNull())
        picture = transparent(decorationSize(kind));
    return icons.emplace(kind, std::move(picture)).first->second;
}

const QImage& DecorationIcons::menuIcon()
{
    static const QImage picture = [] {
        QImage image = transparent({menuIconSide, menuIconSide});
        const QImage& bauble = icon(Decoration::redBauble);
        const QSizeF size = bauble.deviceIndependentSize();
        // The smaller ratio keeps the proportions: a bauble of 40 by 80 is scaled by 0.2 to 8 by
        // 16 and drawn 4 points in from the left.
        const double fit = std::min(menuIconSide / size.width(), menuIconSide / size.height());
        const QSizeF fitted = size * fit;
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(
            QRectF(QPointF((menuIconSide - fitted.width()) / 2, (menuIconSide - fitted.height()) / 2), fitted), bauble);
        return image;
    }();
    return picture;
}

} // namespace nivola::decorations
