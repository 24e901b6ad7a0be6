#pragma once

#include "kit/layer.h"
#include "kit/thumbnail_source.h"

namespace nivola::kit {

// Thumbnails of pictures that are local files or the program's own resources, decoded scaled
// down as they are read. Files that never change: a picture's key is its file.
class FileThumbnails final : public ThumbnailSource {
    Q_OBJECT
public:
    using ThumbnailSource::ThumbnailSource;

    QString thumbnailKey(const std::optional<QString>& picture) const override;
    std::optional<QImage> thumbnail(const QString& picture, int index, int side) const override;
};

} // namespace nivola::kit
