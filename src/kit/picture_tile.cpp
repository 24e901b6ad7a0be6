/*
 * Loads, draws and animates one clickable thumbnail. setPicture() and the source's changed signal
 * both lead to reload(), which compares keys and hands new work to a thread pool; the result
 * returns to the GUI thread through landed(). Hovering and picking only set spring targets, and
 * animate() wakes the ticker that steps them. paintEvent() shows a cached drawing and calls
 * paintTile() again only when a value in Look changes. The overlays are child widgets placed over
 * the unscaled picture area.
 */
#include "kit/picture_tile.h"

#include "core/click_label.h"
#include "kit/kit_colours.h"
#include "kit/layer.h"
#include "kit/thumbnail_source.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QThreadPool>
#include <algorithm>
#include <cmath>

namespace nivola::kit {

namespace {

constexpr double tileSpringResponse = 0.25;
constexpr double tileSpringDamping = 0.8;
constexpr double borderHoverOpacity = 0.25;
constexpr double borderOpacity = 0.1;
// Room around the picture for the ring and the hover growth.
constexpr double margin = PictureTile::ringOutset + PictureTile::ringWidth;

QPainterPath rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The middle part of a picture of `picture` size that has the shape of `area`: the picture
// fills the area, keeping its proportions, and what overflows is cut.
QRectF filling(const QSizeF& picture, const QSizeF& area)
{
    // Works the other way round: the area's shape is fitted inside the picture. A 400 × 400
    // picture for a 160 × 90 area gives a part of 400 × 225, starting 87.5 down.
    QSizeF part = area.scaled(picture, Qt::KeepAspectRatio);
    return {QPointF((picture.width() - part.width()) / 2, (picture.height() - part.height()) / 2), part};
}

// `picture` with its longer side at most `side` pixels.
QImage shrunk(const QImage& picture, int side)
{
    if (std::max(picture.width(), picture.height()) <= side)
        return picture;
    return picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

PictureTile::PictureTile(ThumbnailSource& source, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_source(source)
    , m_scale(tileSpringResponse, tileSpringDamping, 1.0)
    , m_ring(tileSpringResponse, tileSpringDamping, 0.0)
    , m_ticker(clock, [this](double seconds) {
        m_scale.step(seconds);
        m_ring.step(seconds);
        update();
        // True while either spring still moves, so a tile at rest asks for no more frames.
        return !(m_scale.settled() && m_ring.settled());
    })
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&m_source, &ThumbnailSource::changed, this, &PictureTile::reload);
}

void PictureTile::setPicture(Picture picture)
{
    m_picture = std::move(picture);
    setAccessibleName(m_picture.name);
    updateGeometry();
    reload();
    update();
}

void PictureTile::setPicked(bool picked)
{
    m_picked = picked;
    m_ring.setTarget(picked ? 1.0 : 0.0);
    animate();
}

void PictureTile::setCaption(QWidget* caption, Qt::Alignment alignment)
{
    // The QPointer reads null once the old caption was destroyed elsewhere, so nothing is deleted
    // twice. The new caption must not be the one already held.
    delete m_caption;
    m_caption = caption;
    m_captionAlignment = alignment;
    if (!caption)
        return;
    caption->setParent(this);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Changing the parent hides a widget, so it has to be shown again.
    caption->show();
    placeOverlays();
}

void PictureTile::setAccessory(QWidget* accessory)
{
    delete m_accessory;
    m_accessory = accessory;
    if (!accessory)
        return;
    accessory->setParent(this);
    accessory->show();
    placeOverlays();
}

void PictureTile::animate()
{
    // Only a visible tile ticks. A hidden one jumps both springs to their targets, so it later
    // appears in its final state.
    if (isVisible())
        m_ticker.wake();
    else {
        m_scale.jump(m_scale.target());
        m_ring.jump(m_ring.target());
    }
    update();
}

QRectF PictureTile::pictureArea() const
{
    const QRectF room = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    if (room.width() <= 0 || room.height() <= 0 || m_picture.aspect <= 0)
        return {};
    // The largest area of the picture's aspect that fits, centred.
    QSizeF size(room.width(), room.width() / m_picture.aspect);
    // Width decides first, then height if that came out too tall: a tile of 200 × 93 has room for
    // 187 × 80, but 187 wide would need a height of 105.2, so the picture becomes 142.2 × 80.
    if (size.height() > room.height())
        size = QSizeF(room.height() * m_picture.aspect, room.height());
    return {room.center() - QPointF(size.width() / 2, size.height() / 2), size};
}

int PictureTile::heightForWidth(int width) const
{
    const double inner = width - 2 * margin;
    // The margins come off before the aspect is applied and go back on after: 200 wide at 16:9
    // gives 187 / 1.778 + 13 = 118.2, rounded up to 119 so the picture keeps its full width.
    return int(std::ceil(inner / m_picture.aspect + 2 * margin));
}

QSize PictureTile::sizeHint() const
{
    constexpr int preferredWidth = 200;
    return {preferredWidth, heightForWidth(preferredWidth)};
}

void PictureTile::reload()
{
    const QImage given = m_picture.image;
    // A picture in memory wins over the file. Its cacheKey() stands for its content, so setting
    // the same QImage again loads nothing.
    const QString key
        = given.isNull() ? m_source.thumbnailKey(m_picture.file) : QStringLiteral("image:%1").arg(given.cacheKey());
    if (key == m_loadedKey)
        return;
    m_loadedKey = key;
    const quint64 generation = ++m_generation; // a newer load makes older results stale
    if (!m_picture.file && given.isNull())
        return;
    const QString file = m_picture.file.value_or(QString());
    const int index = m_picture.index;
    const int side = m_picture.side;
    const ThumbnailSource* source = &m_source;
    QPointer<PictureTile> tile(this);
    // The job holds copies of what it needs, as the tile may change or go meanwhile. The source is
    // reached by plain pointer, so it must outlive the job and allow thumbnail() off the GUI
    // thread. The result is posted to the application object because the tile may no longer exist
    // to receive it.
    QThreadPool::globalInstance()->start([source, file, given, index, side, generation, tile] {
        std::optional<QImage> image = given.isNull() ? source->thumbnail(file, index, side) : shrunk(given, side);
        // The tile is only looked at back on the GUI thread, where it may have gone.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [tile, generation, image = std::move(image)]() mutable {
                if (tile)
                    tile->landed(generation, std::move(image));
            },
            Qt::QueuedConnection);
    });
}

void PictureTile::landed(quint64 generation, std::optional<QImage> image)
{
    // Loads can finish out of order. If two pictures are set quickly, the first job carries 1
    // while m_generation is already 2, so its late result is dropped.
    if (generation != m_generation)
        return;
    m_image = std::move(image);
    update();
}

void PictureTile::resizeEvent(QResizeEvent*)
{
    placeOverlays();
}

void PictureTile::placeOverlays()
{
    const QRect area = pictureArea().toAlignedRect();
    if (m_caption) {
        // A centred caption may use the whole area and reach the picture's edges; other alignments
        // keep the inset.
        const QRect room = m_captionAlignment == Qt::AlignCenter
            ? area
            : area.adjusted(overlayInset, overlayInset, -overlayInset, -overlayInset);
        const QSize size = m_caption->sizeHint().boundedTo(room.size());
        m_caption->setGeometry(QStyle::alignedRect(layoutDirection(), m_captionAlignment, size, room));
    }
    if (m_accessory) {
        const QRect room = area.adjusted(overlayInset, overlayInset, -overlayInset, -overlayInset);
        const QSize size = m_accessory->sizeHint().boundedTo(room.size());
        m_accessory->setGeometry(
            QStyle::alignedRect(layoutDirection(), Qt::AlignBottom | Qt::AlignTrailing, size, room));
    }
}

void PictureTile::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hovering = true;
    m_scale.setTarget(hoverScale);
    animate();
}

void PictureTile::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    m_scale.setTarget(1.0);
    animate();
}

void PictureTile::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    press();
}

void PictureTile::keyPressEvent(QKeyEvent* event)
{
    const bool pressKey
        = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Auto-repeat is refused so that holding a key acts once. The keypad's Enter carries
    // KeypadModifier, which is therefore masked out; with another modifier the key goes to the
    // base class.
    if (!pressKey || event->isAutoRepeat() || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    press();
}

void PictureTile::press()
{
    lastClickLabel() = m_picture.name;
    if (m_run)
        m_run();
}

FocusShape::Outline PictureTile::focusOutline() const
{
    // 5.25 outside the picture with a radius of 16.25, which clears the ring's outer edge at 4.
    const double out = ringOutset + ringWidth / 2;
    return {pictureArea().adjusted(-out, -out, out, out), ringRadius + ringWidth / 2};
}

void PictureTile::paintEvent(QPaintEvent*)
{
    const QRectF area = pictureArea();
    if (area.isEmpty())
        return;
    // Drawn from its picture while nothing about it changes: the sky's flakes pass behind it all
    // the time, and clipping a scaled picture to the rounded frame is the costly part.
    const double scale = devicePixelRatioF();
    // Whatever new state paintTile() comes to depend on must join Look, or the old drawing stays
    // on screen.
    const Look look{size(), scale, m_scale.value(), std::clamp(m_ring.value(), 0.0, 1.0), m_hovering,
        m_image ? m_image->cacheKey() : 0, palette().color(QPalette::WindowText).rgba()};
    if (m_painted.isNull() || !(look == m_paintedLook)) {
        // Sized in device pixels: 200 × 119 at a ratio of 2 makes 400 × 238. The ratio is set
        // before the painter opens, so paintTile() can work in tile units.
        m_painted = QImage((QSizeF(size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        m_painted.setDevicePixelRatio(scale);
        m_painted.fill(Qt::transparent);
        QPainter painter(&m_painted);
        paintTile(painter, area);
        m_paintedLook = look;
    }
    QPainter(this).drawImage(QPointF(0, 0), m_painted);
}

void PictureTile::paintTile(QPainter& painter, const QRectF& area) const
{
    const QColor primary = palette().color(QPalette::WindowText);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(area.center());
    painter.scale(m_scale.value(), m_scale.value());
    painter.translate(-area.center());

    const QPainterPath frame = rounded(area, cornerRadius);
    painter.save();
    painter.setClipPath(frame);
    if (m_image)
        painter.drawImage(area, *m_image, filling(m_image->size(), area.size()));
    else
        painter.fillPath(frame, withOpacity(primary, placeholderOpacity));
    // Lifts the clip, which would cut away the ring outside the frame.
    painter.restore();

    // The border, 1 wide inside the frame's edge.
    painter.setPen(QPen(withOpacity(primary, m_hovering ? borderHoverOpacity : borderOpacity), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);

    // The ring, stroked inside an edge grown by 4 all round.
    const double ring = std::clamp(m_ring.value(), 0.0, 1.0);
    if (ring > 0.0) {
        // A stroke is centred on its path, so path and radius move in by half its width, 1.25: the
        // blue runs from 1.5 to 4 outside the picture.
        const double inset = ringWidth / 2;
        const QRectF ringEdge
            = area.adjusted(-ringOutset, -ringOutset, ringOutset, ringOutset).adjusted(inset, inset, -inset, -inset);
        painter.setPen(QPen(withOpacity(accentBlue(), ring), ringWidth));
        painter.drawRoundedRect(ringEdge, ringRadius - inset, ringRadius - inset);
    }
}

} // namespace nivola::kit
