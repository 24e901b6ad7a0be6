#pragma once

#include "wallpapers/layer.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace nivola::wallpapers {

// The small pictures the wallpaper tiles show. A picture's preview ("preview-" followed by its
// file name) is read in its place whenever it is at least as large as asked for, or while the
// picture itself has not come yet, so a tile never decodes a full-size picture it need not. A
// day-long picture is shown only from images of its own day parts: a preview of one image shows
// one part and could not say which, so there the file's own thumbnails serve. Reads only files:
// any thread.
class WallpaperThumbnails {
public:
    // `folder`: the Wallpapers folder; `shipped`: the installed wallpapers, whose previews are
    // HEIC files (may be empty).
    WallpaperThumbnails(QString folder, QString shipped);

    // The preview of `picture`: the downloaded one, else the installed one; none without either.
    std::optional<QString> previewFile(const QString& picture) const;
    // `preview` when it serves for a thumbnail of `side` pixels: always while the picture is
    // missing, else when its larger side reaches `side` or it cannot be measured; none when the
    // picture itself serves.
    static std::optional<QString> thumbnailSource(const QString& preview, bool pictureExists, int side);
    // The image at `index` of `picture` (or of its preview), its longer side at most `side`
    // pixels; none when neither can be read.
    std::optional<QImage> thumbnail(const QString& picture, int index, int side) const;
    // Changes whenever what `picture` would show changes: its path, whether it exists, whether it
    // has a preview. Empty for no picture.
    QString thumbnailKey(const std::optional<QString>& picture) const;

private:
    QString m_folder;
    QString m_shipped;
};

// How many images `file` holds (a day-long picture one a day part); 0 when it cannot be read.
int pictureCount(const QString& file);
// The pixel size of the image at `index` of `file`, read from its header; invalid when unknown.
QSize pictureSize(const QString& file, int index);
// The image at `index` of `file`, decoded no larger than it must be for a longer side of at most
// `side` pixels (HEIC files through libheif, from a thumbnail they keep where they keep one; the
// rest through Qt's readers); null when unreadable.
QImage readScaled(const QString& file, int index, int side);

} // namespace nivola::wallpapers
