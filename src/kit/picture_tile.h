#pragma once

#include "kit/animation_ticker.h"
#include "kit/focus_ring.h"
#include "kit/layer.h"
#include "kit/spring.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace nivola::kit {

class ThumbnailSource;

// One clickable picture of a grid of pictures: the thumbnail (a faint placeholder until it is
// loaded) filling the tile's shape, cut where it overflows, with a caption over it, in a rounded frame that brightens
// and grows a little under the pointer, and a blue ring around it while it is the chosen one. A click names the picture
// for the click tracking, then runs the tile's action. Thumbnails are made off the GUI thread,
// once per change of the picture's files or image. Space and Return press it as a click does.
class PictureTile final : public QWidget, public FocusShape {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 12;
    static constexpr double ringRadius = 15;
    static constexpr double ringWidth = 2.5;
    static constexpr double ringOutset = 4; // the ring stands this far outside the picture
    static constexpr double hoverScale = 1.015;
    static constexpr double placeholderOpacity = 0.06;
    static constexpr int overlayInset = 8; // a caption or accessory off-centre keeps this far from the edges

    struct Picture {
        std::optional<QString> file; // nothing: no picture
        QString name;
        int index = 0; // which image of the file
        double aspect = 16.0 / 9.0; // width / height of the picture area
        int side = 512; // the largest pixel size of the thumbnail
        QImage image{}; // a picture in memory, shown in place of `file` when not null
    };

    PictureTile(ThumbnailSource& source, Clock& clock, QWidget* parent = nullptr);

    void setPicture(Picture picture);
    const Picture& picture() const { return m_picture; }
    void setPicked(bool picked);
    bool picked() const { return m_picked; }
    // What a click does.
    void setAction(std::function<void()> run) { m_run = std::move(run); }
    // The caption shown over the picture at `alignment`, passing clicks to the tile; the tile
    // takes it.
    void setCaption(QWidget* caption, Qt::Alignment alignment = Qt::AlignCenter);
    // A control of its own over the picture's bottom trailing corner, which takes its clicks;
    // the tile takes it.
    void setAccessory(QWidget* accessory);

    const std::optional<QImage>& image() const { return m_image; }
    bool hovering() const { return m_hovering; }
    // The picture's area inside the tile, before hover scaling.
    QRectF pictureArea() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // Around the chosen ring.
    Outline focusOutline() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintTile(QPainter& painter, const QRectF& area) const;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reload();
    void landed(quint64 generation, std::optional<QImage> image);
    void animate();
    void placeOverlays();
    void press();

    ThumbnailSource& m_source;
    Picture m_picture;
    bool m_picked = false;
    bool m_hovering = false;
    std::function<void()> m_run;
    QPointer<QWidget> m_caption;
    Qt::Alignment m_captionAlignment = Qt::AlignCenter;
    QPointer<QWidget> m_accessory;
    std::optional<QImage> m_image;
    QString m_loadedKey;
    quint64 m_generation = 0;
    Spring m_scale;
    Spring m_ring;
    // What the tile was last drawn as, and the picture it was drawn into.
    struct Look {
        QSize size;
        double scale = 0;
        double grown = 0;
        double ring = 0;
        bool hovering = false;
        qint64 image = 0;
        QRgb text = 0;
        bool operator==(const Look&) const = default;
    };
    Look m_paintedLook;
    QImage m_painted;
    AnimationTicker m_ticker;
};

} // namespace nivola::kit
