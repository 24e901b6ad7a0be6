#pragma once

#include "kit/paint_cache.h"
#include "onboarding/layer.h"
#include "wallpapers/paper.h"

#include <QImage>
#include <QWidget>
#include <optional>
#include <vector>

namespace nivola::kit {
class ThumbnailSource;
} // namespace nivola::kit

namespace nivola::onboarding {

// A rounded card showing one wallpaper of the catalogue. With a width it is a 16 : 10 tile; without
// one it fills what it is given and darkens towards its bottom, as the backdrop of a picture page.
// Its thumbnail is decoded off the GUI thread; an id the catalogue lacks, or a file that cannot be
// read, leaves the translucent fill. Takes no clicks.
class WallpaperCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr double backdropRadius = 20;
    static constexpr double radiusShare = 0.045; // of a tile's width
    static constexpr double heightShare = 0.625; // of a tile's width
    static constexpr int backdropPixels = 1600;
    static constexpr double fillOpacity = 0.06;
    static constexpr double borderWidth = 1.5;
    static constexpr double borderOpacity = 0.7;
    static constexpr double shadeOpacity = 0.55; // at the backdrop's bottom

    WallpaperCard(const QString& id, std::optional<double> width, const std::vector<Paper>& papers,
        const ThumbnailSource& thumbnails, QWidget* parent = nullptr);

    // The picture of an empty card of `size` points at `scale`, kept for the process; on any
    // thread. None when it has no pixels.
    static std::optional<QImage> emptyPicture(QSize size, double scale, double radius, bool darkens);

    double radius() const;
    // The longest side of the thumbnail asked for, in pixels.
    int pixelSize() const;
    bool darkens() const { return !m_width; }
    // The thumbnail once it has come.
    const std::optional<QImage>& image() const { return m_image; }

Q_SIGNALS:
    void loaded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static void paint(QPainter& painter, QRectF area, double radius, bool darkens, const QImage* image);

    std::optional<double> m_width;
    std::optional<QImage> m_image;
    PaintCache m_cache;
};

} // namespace nivola::onboarding
