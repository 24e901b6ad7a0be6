/*
 * Reads one image of a picture file, shrunk to fit a square of `side` pixels but never enlarged; a
 * failed read gives nothing.
 */
#include "kit/file_thumbnails.h"

#include "kit/layer.h"

#include <QImageReader>
#include <algorithm>

namespace nivola::kit {

QString FileThumbnails::thumbnailKey(const std::optional<QString>& picture) const
{
    return picture.value_or(QString());
}

std::optional<QImage> FileThumbnails::thumbnail(const QString& picture, int index, int side) const
{
    if (side <= 0)
        return std::nullopt;
    QImageReader reader(picture);
    reader.setAutoTransform(true);
    if (index > 0 && !reader.jumpToImage(index))
        return std::nullopt;
    // Decoders that can (JPEG among them) decode straight to the smaller size.
    QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > side) {
        size.scale(side, side, Qt::KeepAspectRatio);
        // A 4000 by 10 picture at side 100 scales to 100 by 0, so both dimensions are held to at
        // least 1.
        reader.setScaledSize(size.expandedTo(QSize(1, 1)));
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // Catches pictures whose size was not known before decoding.
    if (std::max(image.width(), image.height()) > side)
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace nivola::kit
