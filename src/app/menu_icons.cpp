#include "app/menu_icons.h"

#include "app/app_resources.h"
#include "app/layer.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <array>

namespace nivola::app {

using namespace Qt::StringLiterals;

namespace {

constexpr int menuIconSize = 16; // points
constexpr std::array menuPixelRatios{1.0, 2.0};

} // namespace

std::optional<QImage> tintedIcon(const QString& name, const QColor& colour, int size, qreal pixelRatio)
{
    loadAppResources();
    const QString path = u":/icons/"_s + name + u".svg"_s;
    if (!QFile::exists(path))
        return std::nullopt;
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return std::nullopt;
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
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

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
