/*
 * Draws and hit-tests a capsule button whose height, text size and padding come from one of two
 * fixed size sets. Painting and clicking build the same capsule area, so the clickable shape
 * matches the drawn one.
 */
#include "friends/train_button.h"

#include "friends/layer.h"
#include "kit/capsule.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace nivola::friends {

// The member starts as the opposite of `small`, so that setSmall does not return early and the
// font gets set.
TrainButton::TrainButton(const QString& text, bool small, QWidget* parent)
    : QAbstractButton(parent)
    , m_small(!small)
{
    setText(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setSmall(small);
}

void TrainButton::setSmall(bool small)
{
    if (small == m_small)
        return;
    // Must precede metrics(), which picks its size set by this flag.
    m_small = small;
    QFont label = font();
    label.setPixelSize(metrics().textSize);
    label.setWeight(QFont::DemiBold);
    setFont(label);
    updateGeometry();
    update();
}

QSize TrainButton::sizeHint() const
{
    return {QFontMetrics(font()).horizontalAdvance(text()) + 2 * metrics().padding, metrics().height};
}

QColor TrainButton::currentFill() const
{
    QColor fill = red();
    fill.setAlphaF(isDown() ? float(pressedOpacity) : 1.0f);
    return fill;
}

void TrainButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The capsule keeps its height, centred in whatever height the button was given.
    const QRectF area(0, (height() - metrics().height) / 2.0, width(), metrics().height);
    painter.fillPath(capsule(area), currentFill());
    painter.setPen(Qt::white);
    painter.drawText(area, Qt::AlignCenter, text());
}

bool TrainButton::hitButton(const QPoint& position) const
{
    const QRectF area(0, (height() - metrics().height) / 2.0, width(), metrics().height);
    // Adding half a pixel tests the pixel's centre: position (0, 17) is tested as (0.5, 17.5).
    return capsule(area).contains(QPointF(position) + QPointF(0.5, 0.5));
}

} // namespace nivola::friends
