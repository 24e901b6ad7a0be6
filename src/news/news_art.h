#pragma once

#include "news/layer.h"
#include "news/news_art_sources.h"
#include "news/news_cards.h"
#include "texts/language.h"

#include <QImage>
#include <QString>
#include <map>
#include <tuple>

class QPainter;

namespace nivola::news {

// Paints the picture `art` stands for on a card's stage: 280 × 196 points from the painter's
// origin, y down, cut at the stage's edges; its texts in `language`, its borrowed pictures from
// `sources` (a missing one is left out and the rest keeps its place).
void paintNewsArt(QPainter& painter, const NewsArt& art, Language language, const NewsArtSources& sources);

// The same on a transparent picture of the stage at `scale` pixels a point.
QImage newsArtPicture(const NewsArt& art, Language language, double scale, const NewsArtSources& sources);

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
