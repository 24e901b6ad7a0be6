#pragma once

#include "wallpapers/layer.h"
#include "wallpapers/wallpaper_list.h"

#include <QString>
#include <QUrl>
#include <map>
#include <vector>

namespace nivola::wallpapers {

// One file to fetch into the Wallpapers folder: a catalogue file, or its preview under
// "preview-" followed by the file's name.
struct Item {
    QString name;
    QUrl url;
    qint64 size = 0;
    QString sha256;

    static Item of(const WallpaperList::File& file);
    static Item previewOf(const WallpaperList::File& file, const WallpaperList::Download& preview);

    bool operator==(const Item&) const = default;
};

// Which of `items` lack a good file in `folder`, and the sums found on the way.
struct FileCheck {
    std::vector<Item> missing; // in the order of the items
    std::map<QString, QString> found; // names whose content was hashed and matched
};

// A file is good when its size is the item's and either its stored sum or, failing that, the
// SHA-256 of its content is the item's sum, compared as exact texts. Reads whole files: call it
// off the GUI thread. Changes no file.
FileCheck checkFiles(const std::vector<Item>& items, const std::map<QString, QString>& stored, const QString& folder);

// The SHA-256 of the file at `path` in lower-case hexadecimal; empty when it cannot be read.
QString fileSha256(const QString& path);

} // namespace nivola::wallpapers
