#pragma once

#include "app/layer.h"
#include "kit/thumbnail_source.h"
#include "wallpapers/wallpaper_thumbnails.h"

namespace nivola::wallpapers {
class WallpaperStore;
} // namespace nivola::wallpapers

namespace nivola::app {

// The tiles' thumbnails: a wallpaper's preview first, then the picture itself, and any other
// picture file as it is. Tiles load again whenever the wallpaper store has a file verified.
class PictureThumbnails final : public ThumbnailSource {
    Q_OBJECT
public:
    // `folder`: the Wallpapers folder; `shipped`: the installed wallpapers (may be empty).
    PictureThumbnails(QString folder, QString shipped, QObject* parent = nullptr);

    // Tells the tiles each time `store` has verified a file.
    void follow(wallpapers::WallpaperStore& store);

    QString thumbnailKey(const std::optional<QString>& picture) const override;
    std::optional<QImage> thumbnail(const QString& picture, int index, int side) const override;

private:
    wallpapers::WallpaperThumbnails m_thumbnails;
};

} // namespace nivola::app
