/*
 * Answers the tiles' lookups from a WallpaperThumbnails and passes a followed store's signals on
 * as its own.
 */
#include "app/picture_thumbnails.h"

#include "app/layer.h"
#include "wallpapers/wallpaper_store.h"

namespace nivola::app {

PictureThumbnails::PictureThumbnails(QString folder, QString shipped, QObject* parent)
    : ThumbnailSource(parent)
    , m_thumbnails(std::move(folder), std::move(shipped))
{
}

void PictureThumbnails::follow(wallpapers::WallpaperStore& store)
{
    // Both store signals come out as the same changed(), so a listener cannot tell which fired.
    // Following a second store would add to the first.
    connect(&store, &wallpapers::WallpaperStore::landedChanged, this, &ThumbnailSource::changed);
    connect(&store, &wallpapers::WallpaperStore::changed, this, &ThumbnailSource::changed);
}

QString PictureThumbnails::thumbnailKey(const std::optional<QString>& picture) const
{
    return m_thumbnails.thumbnailKey(picture);
}

std::optional<QImage> PictureThumbnails::thumbnail(const QString& picture, int index, int side) const
{
    return m_thumbnails.thumbnail(picture, index, side);
}

} // namespace nivola::app
