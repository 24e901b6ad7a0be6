#include "wallpapers/wallpaper_files.h"

#include "platform/defaults.h"
#include "wallpapers/layer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>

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

std::map<QString, QString> StoredChecksums::read(const Defaults& defaults)
{
    const std::optional<nlohmann::json> stored = defaults.dictionary(QLatin1StringView(key));
    std::map<QString, QString> sums;
    if (!stored)
        return sums;
    for (const auto& [name, sum] : stored->items()) {
        if (!sum.is_string())
            return {};
        sums[QString::fromStdString(name)] = QString::fromStdString(sum.get<std::string>());
    }
    return sums;
}

void StoredChecksums::add(Defaults& defaults, const std::map<QString, QString>& sums)
{
    std::map<QString, QString> all = read(defaults);
    for (const auto& [name, sum] : sums)
        all[name] = sum;
    nlohmann::json dictionary = nlohmann::json::object();
    for (const auto& [name, sum] : all)
        dictionary[name.toStdString()] = sum.toStdString();
    defaults.setDictionary(QLatin1StringView(key), std::move(dictionary));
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
        if (!info.isFile() || info.size() != item.size) {
            check.missing.push_back(item);
            continue;
        }
        const auto known = stored.find(item.name);
        if (known != stored.end() && known->second == item.sha256)
            continue;
        const QString sum = fileSha256(info.filePath());
        if (!sum.isEmpty() && sum == item.sha256)
            check.found[item.name] = item.sha256;
        else
            check.missing.push_back(item);
    }
    return check;
}

} // namespace nivola::wallpapers
