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

QImage TintCache::tinted(const QImage& picture, QColor color, double factor)
{
    const int steps = int(std::lround(std::clamp(factor, 0.0, 1.0) * 64));
    if (steps == 0 || picture.isNull())
        return picture;
    const Key key{picture.cacheKey(), color.rgba(), steps};
    ++m_uses;
    if (const auto found = m_entries.find(key); found != m_entries.end()) {
        found->second.used = m_uses;
        return found->second.picture;
    }
    if (m_entries.size() >= limit)
        dropOldestHalf(m_entries);
    QImage result = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.setOpacity(steps / 64.0);
    painter.fillRect(result.rect(), QColor(color.red(), color.green(), color.blue()));
    painter.end();
    m_entries.emplace(key, Entry{result, m_uses});
    return result;
}

const QImage& TintCache::mirrored(const QImage& picture, bool horizontally, bool vertically)
{
    const std::tuple<qint64, bool, bool> key{picture.cacheKey(), horizontally, vertically};
    if (const auto found = m_mirrored.find(key); found != m_mirrored.end())
        return found->second;
    if (m_mirrored.size() >= mirroredLimit)
        m_mirrored.clear();
    return m_mirrored.emplace(key, picture.mirrored(horizontally, vertically)).first->second;
}

const QImage& TintCache::ringed(const QImage& picture, int ring)
{
    const std::pair<qint64, int> key{picture.cacheKey(), ring};
    ++m_uses;
    if (const auto found = m_ringed.find(key); found != m_ringed.end()) {
        found->second.used = m_uses;
        return found->second.picture;
    }
    if (m_ringed.size() >= mirroredLimit)
        dropOldestHalf(m_ringed);
    QImage result(picture.width() + 2 * ring, picture.height() + 2 * ring, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(ring, ring, picture);
    painter.end();
    return m_ringed.emplace(key, Entry{result, m_uses}).first->second.picture;
}

} // namespace nivola::game
