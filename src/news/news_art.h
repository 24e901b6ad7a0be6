#pragma once

#include "news/layer.h"
#include "news/news_art_sources.h"
#include "news/news_cards.h"
#include "texts/language.h"

#include <QImage>

class QPainter;

namespace nivola::news {

// Paints the picture `art` stands for on a card's stage: 280 × 196 points from the painter's
// origin, y down, cut at the stage's edges; its texts in `language`, its borrowed pictures from
// `sources` (a missing one is left out and the rest keeps its place).
void paintNewsArt(QPainter& painter, const NewsArt& art, Language language, const NewsArtSources& sources);

// The same on a transparent picture of the stage at `scale` pixels a point.
QImage newsArtPicture(const NewsArt& art, Language language, double scale, const NewsArtSources& sources);

} // namespace nivola::news
