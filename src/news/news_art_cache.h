#pragma once

#include "news/layer.h"
#include "news/news_art_sources.h"
#include "texts/language.h"

#include <QImage>
#include <QString>
#include <map>
#include <tuple>

namespace nivola::news {

// The pictures of one panel: each art id's picture painted once per language and scale and kept
// while the panel is open. GUI thread.
class NewsArtCache {
public:
    explicit NewsArtCache(NewsArtSources sources);

    // The stage's picture for art id `id`; a null image for an id the catalogue does not know.
    const QImage& picture(const QString& id, Language language, double scale);

private:
    NewsArtSources m_sources;
    std::map<std::tuple<QString, Language, double>, QImage> m_pictures;
};

} // namespace nivola::news
