#include "news/onboarding_wallpaper_card.h"

#include "kit/thumbnail_source.h"
#include "news/kept_pictures.h"
#include "news/layer.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace nivola::news {

WallpaperCard::WallpaperCard(const QString& id, std::optional<double> width, const std::vector<Paper>& papers,
    const ThumbnailSource& thumbnails, QWidget* parent)
    : QWidget(parent)
    , m_width(width)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_width)
        setFixedSize(int(*m_width), int(*m_width * heightShare));
    else
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    const auto paper = std::ranges::find(papers, id, &Paper::id);
    if (paper == papers.end())
        return;
    const QString file = paper->picture;
    const int side = pixelSize();
    const ThumbnailSource* source = &thumbnails;
    QPointer<WallpaperCard> card(this);
    QThreadPool::globalInstance()->start([source, file, side, card] {
        std::optional<QImage> image = source->thumbnail(file, 0, side);
        // The card is only looked at back on the GUI thread, where it may have gone.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [card, image = std::move(image)]() mutable {
                if (!card || !image)
                    return;
                card->m_image = std::move(image);
                card->update();
                Q_EMIT card->loaded();
            },
            Qt::QueuedConnection);
    });
}

double WallpaperCard::radius() const
{
    return m_width ? radiusShare * *m_width : backdropRadius;
}

int WallpaperCard::pixelSize() const
{
    return m_width ? int(2 * *m_width) : backdropPixels;
}

void WallpaperCard::paintEvent(QPaintEvent*)
{
    // Kept as a picture: scaling the thumbnail down into its rounded corners costs more than a
    // page's change may, and a page is drawn again as it fades in and out.
    QPainter painter(this);
    if (m_image && !m_image->isNull()) {
        m_cache.draw(*this, painter, std::size_t(m_image->cacheKey()), [this](QPainter& picture) { paint(picture); });
        return;
    }
    // Until its thumbnail comes a card looks like every other of its size, and each page makes
    // its card anew: the empty cards are drawn once per process.
    static KeptPictures<std::tuple<int, int, double, double, bool>> empty;
    const double scale = devicePixelRatioF();
    const QSize pixels(int(std::ceil(width() * scale)), int(std::ceil(height() * scale)));
    const std::optional<QImage> picture
        = empty.get({pixels.width(), pixels.height(), scale, radius(), darkens()}, [this, pixels, scale] {
              QImage drawn(pixels, QImage::Format_ARGB32_Premultiplied);
              drawn.setDevicePixelRatio(scale);
              drawn.fill(Qt::transparent);
              QPainter fresh(&drawn);
              paint(fresh);
              return drawn;
          });
    if (picture)
        painter.drawImage(QPointF(0, 0), *picture);
}

void WallpaperCard::paint(QPainter& painter) const
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF area = rect();
    QPainterPath outline;
    outline.addRoundedRect(area, radius(), radius());
    painter.save();
    painter.setClipPath(outline);
    painter.fillRect(area, QColor::fromRgbF(1, 1, 1, float(fillOpacity)));
    if (m_image && !m_image->isNull()) {
        // Scaled to fill, cut where it overflows.
        const QSizeF picture = m_image->size();
        const double scale = std::max(area.width() / picture.width(), area.height() / picture.height());
        const QSizeF shown = picture * scale;
        painter.drawImage(QRectF(area.center() - QPointF(shown.width(), shown.height()) / 2, shown), *m_image);
    }
    if (darkens()) {
        QLinearGradient shade(area.topLeft(), area.bottomLeft());
        shade.setColorAt(0, Qt::transparent);
        shade.setColorAt(0.5, Qt::transparent);
        shade.setColorAt(1, QColor::fromRgbF(0, 0, 0, float(shadeOpacity)));
        painter.fillRect(area, shade);
    }
    painter.restore();
    const double inset = borderWidth / 2;
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, float(borderOpacity)), borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), radius() - inset, radius() - inset);
}

} // namespace nivola::news
