/*
 * Paints a picture on the first request for its id, language and scale and keeps the result, a
 * null image for an unknown id included, so that a miss is not looked up again.
 */
#include "news/news_art_cache.h"

#include "news/layer.h"
#include "news/news_art.h"
#include "news/news_cards.h"

#include <optional>
#include <utility>

namespace nivola::news {

NewsArtCache::NewsArtCache(NewsArtSources sources)
    : m_sources(std::move(sources))
{
}

const QImage& NewsArtCache::picture(const QString& id, Language language, double scale)
{
    const auto key = std::make_tuple(id, language, scale);
    if (const auto kept = m_pictures.find(key); kept != m_pictures.end())
        return kept->second;
    const std::optional<NewsArt> art = newsArt(id, language);
    QImage made = art ? newsArtPicture(*art, language, scale, m_sources) : QImage();
    // Map entries do not move, so references handed out earlier stay valid as more pictures are
    // added.
    return m_pictures.emplace(key, std::move(made)).first->second;
}

} // namespace nivola::news
