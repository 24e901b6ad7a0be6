/*
 * Keeps a map from file name to checksum as one JSON dictionary in the settings, converting
 * between Qt and standard strings on the way.
 */
#include "wallpapers/stored_checksums.h"

#include "platform/defaults.h"
#include "wallpapers/layer.h"

#include <QLatin1StringView>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

namespace nivola::wallpapers {

std::map<QString, QString> StoredChecksums::read(const Defaults& defaults)
{
    const std::optional<nlohmann::json> stored = defaults.dictionary(QLatin1StringView(key));
    std::map<QString, QString> sums;
    if (!stored)
        return sums;
    for (const auto& [name, sum] : stored->items()) {
        // One value of another type discards the sums already read as well, so a later add starts
        // from an empty map.
        if (!sum.is_string())
            return {};
        sums[QString::fromStdString(name)] = QString::fromStdString(sum.get<std::string>());
    }
    return sums;
}

// Reads, merges and writes back the whole dictionary, so overlapping calls could lose each other's
// sums.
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

} // namespace nivola::wallpapers
