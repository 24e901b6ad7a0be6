/*
 * Draws a capsule-shaped button and restricts its clicks to the same outline. Painting and hit
 * testing both build the path from the widget's current rect, so the two agree after a resize. The
 * label font set at construction also determines the width.
 */
#include "play/player_button.h"

#include "play/layer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace nivola::play {

namespace {

QPainterPath capsule(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    return path;
}

} // namespace

PlayButton::PlayButton(const QString& text, bool small, QWidget* parent)
    : QAbstractButton(parent)
    , m_small(small)
{
    setText(text);
    QFont label = font();
    label.setPixelSize(small ? 12 : 13);
    label.setWeight(QFont::DemiBold);
    setFont(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize PlayButton::sizeHint() const
{
    const int padding = m_small ? 12 : 16;
    // Padding counts on both sides: a small button with a 40-wide label asks for 40 + 2 * 12 = 64
    // by 28.
    return {QFontMetrics(font()).horizontalAdvance(text()) + 2 * padding, m_small ? 28 : 34};
}

QColor PlayButton::currentFill() const
{
    return QColor::fromRgbF(0.8f, 0.13f, 0.2f, isDown() ? 0.8f : 1.0f);
}

void PlayButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    const QRectF area = rect();
    painter.fillPath(capsule(area), currentFill());
    painter.setPen(Qt::white);
    painter.drawText(area, Qt::AlignCenter, text());
}

bool PlayButton::hitButton(const QPoint& position) const
{
    // The half-point shift tests the middle of the pixel, not its top left corner.
    return capsule(rect()).contains(QPointF(position) + QPointF(0.5, 0.5));
}

} // namespace nivola::play
