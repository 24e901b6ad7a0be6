/*
 * Turns a picture file, an image in memory or the desktop's background into an image of exactly
 * the size a screen needs. Both ways of filling scale until the smaller fit is covered and then
 * let one helper cut out the centre, so they crop alike. Failure at any step comes back as a null
 * image, which callers must test for.
 */
#include "weather/saver_picture.h"

#include "platform/coordinate_space.h"
#include "platform/desktop_background.h"
#include "weather/layer.h"

#include <QImageReader>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace nivola::weather {

namespace {

// The middle `pixels` of `image`, which fills them.
QImage middle(const QImage& image, QSize pixels)
{
    const QRect part(QPoint((image.width() - pixels.width()) / 2, (image.height() - pixels.height()) / 2), pixels);
    return image.copy(part).convertToFormat(QImage::Format_RGB32);
}

} // namespace

bool readablePicture(const QString& file)
{
    QImageReader reader(file);
    return reader.canRead() && reader.size().isValid() && !reader.size().isEmpty();
}

QImage fillingPicture(const QString& file, QSize pixels)
{
    if (pixels.isEmpty())
        return {};
    QImageReader reader(file);
    reader.setAutoTransform(true);
    QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return {};
    // A picture turned by a quarter is decoded at its stored size and turned afterwards.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize shown = turned ? stored.transposed() : stored;
    // The larger ratio wins, so both sides are covered. A 4000 x 3000 picture on 1920 x 1080 gives
    // max(0.48, 0.36) = 0.48, hence 1920 x 1440, and `middle` then cuts 180 rows from the top and
    // from the bottom.
    const double scale = std::max(double(pixels.width()) / shown.width(), double(pixels.height()) / shown.height());
    // Rounding up, and not going below `pixels`, keeps the cut inside the image; a copy reaching
    // outside it would have blank edges.
    const QSize filling(std::max(pixels.width(), int(std::ceil(shown.width() * scale))),
        std::max(pixels.height(), int(std::ceil(shown.height() * scale))));
    reader.setScaledSize(turned ? filling.transposed() : filling);
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    return middle(image, pixels);
}

QImage fillingPicture(const QImage& picture, QSize pixels)
{
    if (picture.isNull() || pixels.isEmpty())
        return {};
    return middle(picture.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation), pixels);
}

QImage desktopPictureOn(DesktopBackground& background, const QScreen& screen)
{
    const QImage whole = background.picture();
    if (whole.isNull())
        return {};
    const QRect native = CoordinateSpace::current().toNative(QRectF(screen.geometry())).toAlignedRect();
    // Outside the picture the copy is black, as the desktop shows it there.
    return whole.copy(native);
}

} // namespace nivola::weather
