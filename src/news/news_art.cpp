#include "news/news_art.h"

#include "news/layer.h"
#include "news/news_art_kit.h"
#include "news/news_art_sources.h"
#include "news/news_previews.h"

#include <QPainter>
#include <cmath>

namespace nivola::news {

void paintNewsArt(QPainter& painter, const NewsArt& art, Language language, const NewsArtSources& sources)
{
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), artkit::stageSize), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (art.picture) {
    case NewsPicture::folders:
        paintFolders(painter, sources);
        break;
    case NewsPicture::christmasPapers:
        paintChristmasPapers(painter, art.ids, sources);
        break;
    case NewsPicture::newTrims:
        paintNewTrims(painter, art.trims, art.columns, art.columnWidth, art.columnSpacing, sources);
        break;
    case NewsPicture::screenSaver:
        paintScreenSaver(painter,
            art.saverPicture == SaverPictureSource::desktop ? sources.desktopThumbnail() : sources.forestThumbnail(),
            art.snowSwitch, language);
        break;
    default:
        break;
    }
    painter.restore();
}

QImage newsArtPicture(const NewsArt& art, Language language, double scale, const NewsArtSources& sources)
{
    const QSize pixels(
        int(std::ceil(artkit::stageSize.width() * scale)), int(std::ceil(artkit::stageSize.height() * scale)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintNewsArt(painter, art, language, sources);
    return image;
}

NewsArtCache::NewsArtCache(const NewsArtSources& sources)
    : m_sources(sources)
{
}

const QImage& NewsArtCache::picture(const QString& id, Language language, double scale)
{
    const auto key = std::make_tuple(id, language, scale);
    if (const auto kept = m_pictures.find(key); kept != m_pictures.end())
        return kept->second;
    const std::optional<NewsArt> art = newsArt(id, language);
    QImage made = art ? newsArtPicture(*art, language, scale, m_sources) : QImage();
    return m_pictures.emplace(key, std::move(made)).first->second;
}

} // namespace nivola::news
