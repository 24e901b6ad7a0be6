/*
 * Names the files to fetch and checks which of them are already in place. checkFiles goes from
 * cheap to costly: size first, then the stored sum, and only then a hash of the content.
 */
#include "wallpapers/wallpaper_files.h"

#include "wallpapers/layer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace nivola::wallpapers {

using namespace Qt::StringLiterals;

Item Item::of(const WallpaperList::File& file)
{
    return {file.name, file.url, file.size, file.sha256};
}

Item Item::previewOf(const WallpaperList::File& file, const WallpaperList::Download& preview)
{
    return {u"preview-"_s + file.name, preview.url, preview.size, preview.sha256};
}

QString fileSha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

FileCheck checkFiles(const std::vector<Item>& items, const std::map<QString, QString>& stored, const QString& folder)
{
    const QDir directory(folder);
    FileCheck check;
    for (const Item& item : items) {
        const QFileInfo info(directory.filePath(item.name));
        // Also catches an absent file and a directory of that name.
        if (!info.isFile() || info.size() != item.size) {
            check.missing.push_back(item);
            continue;
        }
        const auto known = stored.find(item.name);
        // A matching stored sum spares reading the file; the name is not added to `found`, which
        // holds fresh results only.
        if (known != stored.end() && known->second == item.sha256)
            continue;
        const QString sum = fileSha256(info.filePath());
        // An unreadable file gives an empty sum, which must not match an item whose own sum is
        // empty.
        if (!sum.isEmpty() && sum == item.sha256)
            check.found[item.name] = item.sha256;
        else
            check.missing.push_back(item);
    }
    return check;
}

} // namespace nivola::wallpapers
