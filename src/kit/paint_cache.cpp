/*
 * Keeps a widget's drawing as an image in device pixels and redoes it when size, scale or state
 * differs; the first call draws too, as a null image matches no non-empty size.
 */
#include "kit/paint_cache.h"

#include "kit/layer.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

namespace nivola::kit {

void PaintCache::draw(
    const QWidget& widget, QPainter& painter, std::size_t state, const std::function<void(QPainter&)>& paint)
{
    const double scale = widget.devicePixelRatioF();
    // Rounded up: 101 points at scale 1.5 make 151.5, kept as 152 pixels.
    const QSize pixels(int(std::ceil(widget.width() * scale)), int(std::ceil(widget.height() * scale)));
    if (pixels.isEmpty())
        return;
    if (m_picture.size() != pixels || m_picture.devicePixelRatio() != scale || m_state != state) {
        m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(scale);
        m_picture.fill(Qt::transparent);
        QPainter fresh(&m_picture);
        // A painter on an image does not start with the widget's font.
        fresh.setFont(widget.font());
        paint(fresh);
        m_state = state;
    }
    painter.drawImage(QPointF(0, 0), m_picture);
}

} // namespace nivola::kit
