/*
 * Draws and measures a capsule button whose looks follow from its colours, its padding and whether
 * it is down. The size hint, the painting and the hit test share one capsule height, so they must
 * change together. Nothing is animated: a repaint reads the pressed state anew through
 * `currentFill` and `currentScale`.
 */
#include "news/news_button.h"

#include "kit/capsule.h"
#include "news/layer.h"
#include "news/rounded_font.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace nivola::news {

NewsButton::NewsButton(QColor label, QColor fill, double pressedOpacity, const QString& text, QWidget* parent)
    : QAbstractButton(parent)
    , m_label(label)
    , m_fill(fill)
    , m_pressedOpacity(pressedOpacity)
{
    setText(text);
    setFont(roundedFont(labelSize, QFont::Bold));
    // With a fixed policy a layout gives the button exactly its size hint, so the hint has to
    // allow for the full label.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void NewsButton::setPadding(int each)
{
    m_padding = each;
    // Tells the layout that the size hint has changed; without it the button would keep its old
    // width.
    updateGeometry();
}

QSize NewsButton::sizeHint() const
{
    // Neither wrapped nor cut: as wide as its label.
    return {QFontMetrics(font()).horizontalAdvance(text()) + 2 * m_padding, capsuleHeight};
}

QColor NewsButton::currentFill() const
{
    QColor colour = m_fill;
    // Replaces the alpha of the stored fill, so a see-through fill colour would be painted opaque
    // when not pressed.
    colour.setAlphaF(float(isDown() ? m_pressedOpacity : 1.0));
    return colour;
}

void NewsButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the capsule in a taller widget: at height 30 it starts at y 2.
    const QRectF area(0, (height() - capsuleHeight) / 2.0, width(), capsuleHeight);
    const QPointF centre = area.center();
    // Moving the centre to the origin and back makes the scaling shrink the capsule evenly from
    // all sides, label included.
    painter.translate(centre);
    painter.scale(currentScale(), currentScale());
    painter.translate(-centre);
    painter.fillPath(capsule(area), currentFill());
    painter.setPen(m_label);
    painter.drawText(area, Qt::AlignCenter, text());
}

bool NewsButton::hitButton(const QPoint& position) const
{
    const QRectF area(0, (height() - capsuleHeight) / 2.0, width(), capsuleHeight);
    // Tests the middle of the pixel against the capsule at full size. The pressed scale is left
    // out, so a press near the rim does not slip off as the button shrinks.
    return capsule(area).contains(QPointF(position) + QPointF(0.5, 0.5));
}

} // namespace nivola::news
