#include "game/scene/tint_cache.h"

#include "game/layer.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace nivola::game {

namespace {

// Drops the entries used less lately than the median.
template <typename Map>
void dropOldestHalf(Map& entries)
{
    std::vector<std::uint64_t> uses;
    uses.reserve(entries.size());
    for (const auto& [key, entry] : entries)
        uses.push_back(entry.used);
    std::nth_element(uses.begin(), uses.begin() + std::ptrdiff_t(uses.size() / 2), uses.end());
    const std::uint64_t median = uses[uses.size() / 2];
    std::erase_if(entries, [median](const auto& item) { return item.second.used < median; });
}

} // namespace

template <typename K, typename Make>
const QImage& TintCache::kept(std::map<K, Entry>& entries, const K& key, std::size_t bound, Make make)
{
    ++m_uses;
    if (const auto found = entries.find(key); found != entries.end()) {
        found->second.used = m_uses;
        return found->second.picture;
    }
    if (entries.size() >= bound)
        dropOldestHalf(entries);
    return entries.emplace(key, Entry{make(), m_uses}).first->second.picture;
}

QImage TintCache::tinted(const QImage& picture, QColor color, double factor)
{
    const int steps = int(std::lround(std::clamp(factor, 0.0, 1.0) * 64));
    if (steps == 0 || picture.isNull())
        return picture;
    return kept(m_entries, Key{picture.cacheKey(), color.rgba(), steps}, limit, [&] {
        QImage result = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&result);
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.setOpacity(steps / 64.0);
        painter.fillRect(result.rect(), QColor(color.red(), color.green(), color.blue()));
        painter.end();
        return result;
    });
}

const QImage& TintCache::mirrored(const QImage& picture, bool horizontally, bool vertically)
{
    return kept(m_mirrored, std::tuple{picture.cacheKey(), horizontally, vertically}, mirroredLimit,
        [&] { return picture.mirrored(horizontally, vertically); });
}

const QImage& TintCache::ringed(const QImage& picture, int ring)
{
    return kept(m_ringed, std::pair{picture.cacheKey(), ring}, mirroredLimit, [&] {
        QImage result(picture.width() + 2 * ring, picture.height() + 2 * ring, QImage::Format_ARGB32_Premultiplied);
        result.fill(Qt::transparent);
        QPainter painter(&result);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(ring, ring, picture);
        painter.end();
        return result;
    });
}

} // namespace nivola::game
