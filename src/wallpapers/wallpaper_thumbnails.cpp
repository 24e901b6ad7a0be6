/*
 * Gives small images of wallpapers, from a preview file where one will do and from the picture
 * itself otherwise. thumbnail() asks previewFile() for a candidate, standsFor() whether it has the
 * images needed and thumbnailSource() whether it is large enough, then readScaled() decodes the
 * file chosen. The free functions at the end tell HEIF from other formats by content and send the
 * first to the HEIF code, the rest to QImageReader. Nothing is cached here; thumbnailKey() gives a
 * string for callers that do.
 */
#include "wallpapers/wallpaper_thumbnails.h"

#include "wallpapers/heif_daylong.h"
#include "wallpapers/layer.h"
#include "wallpapers/paper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

namespace nivola::wallpapers {

using namespace Qt::StringLiterals;

namespace {

const QString previewPrefix = u"preview-"_s;

// HEIC is known by its content: the "ftyp" box of a HEIF brand.
bool isHeif(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Four bytes of box length, four of type and four of major brand. A shorter file is not HEIF,
    // and the compatible brands further on are not looked at.
    const QByteArray head = in.read(12);
    if (head.size() < 12 || head.mid(4, 4) != "ftyp")
        return false;
    const QByteArray brand = head.mid(8, 4);
    return brand == "heic" || brand == "heix" || brand == "mif1" || brand == "msf1" || brand == "hevc";
}

QImage scaledDown(QImage image, int side)
{
    // Only ever shrinks: at side 400 an image of 1600 by 900 becomes 400 by 225, one of 300 by 200
    // stays.
    if (!image.isNull() && std::max(image.width(), image.height()) > side)
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

// Whether `preview` may be shown for `picture`: any preview for a picture of one image, only one
// holding an image a day part for a day-long picture.
bool standsFor(const QString& preview, const QString& picture)
{
    // The preview is opened for counting only when the picture is day-long.
    return !isDaylongFile(QFileInfo(picture).fileName()) || pictureCount(preview) > 1;
}

} // namespace

WallpaperThumbnails::WallpaperThumbnails(QString folder, QString shipped)
    : m_folder(std::move(folder))
    , m_shipped(std::move(shipped))
{
}

std::optional<QString> WallpaperThumbnails::previewFile(const QString& picture) const
{
    const QString name = previewPrefix + QFileInfo(picture).fileName();
    // A downloaded preview goes before an installed one. It keeps the picture's full name, while
    // the installed one ends in ".heic": for "x.jpg" they are "preview-x.jpg" and
    // "preview-x.heic".
    const QString downloaded = QDir(m_folder).filePath(name);
    if (QFileInfo::exists(downloaded))
        return downloaded;
    if (m_shipped.isEmpty())
        return std::nullopt;
    const QString installed = QDir(m_shipped).filePath(QFileInfo(name).completeBaseName() + u".heic"_s);
    if (QFileInfo::exists(installed))
        return installed;
    return std::nullopt;
}

std::optional<QString> WallpaperThumbnails::thumbnailSource(const QString& preview, bool pictureExists, int side)
{
    // Without the picture even a small preview is the best there is.
    if (!pictureExists)
        return preview;
    const QSize size = pictureSize(preview, 0);
    if (!size.isValid())
        return preview;
    // A preview 480 wide serves a side of 400; for 512 the result is empty and the caller decodes
    // the picture, so nothing is shown enlarged.
    if (std::max(size.width(), size.height()) >= side)
        return preview;
    return std::nullopt;
}

std::optional<QImage> WallpaperThumbnails::thumbnail(const QString& picture, int index, int side) const
{
    if (side <= 0)
        return std::nullopt;
    const bool exists = QFileInfo::exists(picture);
    std::optional<QString> chosen;
    if (const std::optional<QString> preview = previewFile(picture); preview && standsFor(*preview, picture))
        chosen = thumbnailSource(*preview, exists, side);
    // `index` counts in whichever file was chosen. With no preview and no picture the read fails
    // and the result is empty.
    QImage image = readScaled(chosen.value_or(picture), index, side);
    if (image.isNull())
        return std::nullopt;
    return image;
}

QString WallpaperThumbnails::thumbnailKey(const std::optional<QString>& picture) const
{
    if (!picture)
        return {};
    const auto flag = [](bool value) { return value ? u"true"_s : u"false"_s; };
    // The key changes when the picture or its preview appears or goes, as in "path|false|true" to
    // "path|true|true". It holds neither index nor side, so a cache of several must add them.
    return *picture + u'|' + flag(QFileInfo::exists(*picture)) + u'|' + flag(previewFile(*picture).has_value());
}

int pictureCount(const QString& file)
{
    if (isHeif(file))
        return heifImageCount(file);
    // The reader answers -1 on an error, which becomes 0.
    return std::max(QImageReader(file).imageCount(), 0);
}

QSize pictureSize(const QString& file, int index)
{
    if (isHeif(file))
        return heifImageSize(file, index);
    QImageReader reader(file);
    // Index 0 needs no jump, so formats that cannot jump still give their first image.
    if (index > 0 && !reader.jumpToImage(index))
        return {};
    return reader.size();
}

QImage readScaled(const QString& file, int index, int side)
{
    if (isHeif(file)) {
        // A thumbnail the file keeps spares decoding the whole image.
        if (QImage small = heifThumbnail(file, index, side); !small.isNull())
            return small;
        return scaledDown(HeifDaylong().image(file, index), side);
    }
    QImageReader reader(file);
    // Turns the image as its metadata says. size() and the scaled size are those before turning,
    // which does no harm as the bounds are square.
    reader.setAutoTransform(true);
    if (index > 0 && !reader.jumpToImage(index))
        return {};
    // JPEG decodes straight to a smaller size: the whole picture is never held.
    QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > side) {
        size.scale(side, side, Qt::KeepAspectRatio);
        // A very long image would round to nothing: 5000 by 3 at side 100 gives 100 by 0, raised
        // here to 100 by 1.
        reader.setScaledSize(size.expandedTo(QSize(1, 1)));
    }
    // Scales once more for files whose size the reader could not tell beforehand.
    return scaledDown(reader.read(), side);
}

} // namespace nivola::wallpapers
