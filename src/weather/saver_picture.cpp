#include "weather/saver_picture.h"

#include "weather/layer.h"

#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace nivola::weather {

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
    const double scale = std::max(double(pixels.width()) / shown.width(), double(pixels.height()) / shown.height());
    const QSize filling(std::max(pixels.width(), int(std::ceil(shown.width() * scale))),
        std::max(pixels.height(), int(std::ceil(shown.height() * scale))));
    reader.setScaledSize(turned ? filling.transposed() : filling);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    const QRect middle(QPoint((image.width() - pixels.width()) / 2, (image.height() - pixels.height()) / 2), pixels);
    return image.copy(middle).convertToFormat(QImage::Format_RGB32);
}

} // namespace nivola::weather
