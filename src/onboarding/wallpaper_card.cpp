/*
 * Draws a wallpaper thumbnail in a rounded, bordered card, with a shared empty picture standing in
 * until the thumbnail arrives. The constructor sizes the widget and sends the decoding to a pool
 * thread, which posts its result back to the GUI thread, where it is stored and a repaint asked
 * for. From then on painting goes through the card's own cache instead of the process-wide one.
 * Both ways end in the same static drawing routine, so the two states differ by the image alone.
 */
#include "onboarding/wallpaper_card.h"

#include "kit/thumbnail_source.h"
#include "news/kept_pictures.h"
#include "onboarding/layer.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace nivola::onboarding {

WallpaperCard::WallpaperCard(const QString& id, std::optional<double> width, const std::vector<Paper>& papers,
    const ThumbnailSource& thumbnails, QWidget* parent)
    : QWidget(parent)
    , m_width(width)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Fractions are cut off: a width of 200 gives 200 by 125, while 210 gives 210 by 131 from
    // 131.25.
    if (m_width)
        setFixedSize(int(*m_width), int(*m_width * heightShare));
    else
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    const auto paper = std::ranges::find(papers, id, &Paper::id);
    // With an unknown id no job starts, so `loaded` is not emitted and the empty picture stays.
    if (paper == papers.end())
        return;
    const QString file = paper->picture;
    const int side = pixelSize();
    // The job holds a bare pointer, so the thumbnail source has to outlive every job still queued
    // or running, even when the card itself is gone.
    const ThumbnailSource* source = &thumbnails;
    QPointer<WallpaperCard> card(this);
    QThreadPool::globalInstance()->start([source, file, side, card] {
        std::optional<QImage> image = source->thumbnail(file, 0, side);
        // The card is only looked at back on the GUI thread, where it may have gone.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [card, image = std::move(image)]() mutable {
                // A failed decode ends here as well, without a repaint or `loaded`; whoever waits
                // for that signal must allow for it not coming.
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
    // Two pixels for each point of width, whatever the screen's scale: a tile 200 wide asks for
    // 400.
    return m_width ? int(2 * *m_width) : backdropPixels;
}

std::optional<QImage> WallpaperCard::emptyPicture(QSize size, double scale, double radius, bool darkens)
{
    // Everything the drawing depends on is in the key; a new parameter of `paint` that alters an
    // empty card must be added to it.
    static KeptPictures<std::tuple<int, int, double, double, bool>> kept;
    return kept.get({size.width(), size.height(), scale, radius, darkens}, [=] {
        // Rounded up so that a fractional scale doesn't cut the last row or column: 101 points at
        // 1.25 need 126.25 pixels and get 127.
        const QSize pixels(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)));
        QImage drawn(pixels, QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(scale);
        // A new QImage holds undefined pixels, and the corners outside the outline are not painted
        // over.
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), radius, darkens, nullptr);
        return drawn;
    });
}

void WallpaperCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_image && !m_image->isNull()) {
        // Kept as a picture: scaling the thumbnail down into its rounded corners costs more than a
        // page's change may, and a page is drawn again as it fades in and out.
        m_cache.draw(*this, painter, std::size_t(m_image->cacheKey()),
            [this](QPainter& picture) { paint(picture, rect(), radius(), darkens(), &*m_image); });
        return;
    }
    // Until its thumbnail comes a card looks like every other of its size, and each page makes
    // its card anew.
    if (const std::optional<QImage> picture = emptyPicture(size(), devicePixelRatioF(), radius(), darkens()))
        painter.drawImage(QPointF(0, 0), *picture);
}

void WallpaperCard::paint(QPainter& painter, QRectF area, double radius, bool darkens, const QImage* image)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath outline;
    outline.addRoundedRect(area, radius, radius);
    // The saved state lets the clip be dropped again before the border is drawn.
    painter.save();
    painter.setClipPath(outline);
    painter.fillRect(area, QColor::fromRgbF(1, 1, 1, float(fillOpacity)));
    if (image && !image->isNull()) {
        // Scaled to fill, cut where it overflows.
        const QSizeF picture = image->size();
        // The larger ratio covers both sides. A 400 by 300 picture in a 200 by 125 area takes 0.5
        // rather than 0.417, is shown at 200 by 150, and loses 12.5 at top and bottom.
        const double scale = std::max(area.width() / picture.width(), area.height() / picture.height());
        const QSizeF shown = picture * scale;
        painter.drawImage(QRectF(area.center() - QPointF(shown.width(), shown.height()) / 2, shown), *image);
    }
    if (darkens) {
        // The upper half stays clear; from there the black grows to `shadeOpacity` at the bottom
        // edge.
        QLinearGradient shade(area.topLeft(), area.bottomLeft());
        shade.setColorAt(0, Qt::transparent);
        shade.setColorAt(0.5, Qt::transparent);
        shade.setColorAt(1, QColor::fromRgbF(0, 0, 0, float(shadeOpacity)));
        painter.fillRect(area, shade);
    }
    painter.restore();
    // A pen straddles its path, so the path moves in by half the width, 0.75, to keep the whole
    // stroke inside the area; the radius shrinks as much to stay concentric.
    const double inset = borderWidth / 2;
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, float(borderOpacity)), borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
}

} // namespace nivola::onboarding
