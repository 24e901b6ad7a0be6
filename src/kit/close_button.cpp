/*
 * Paints a round button from its look and takes clicks only within the same circle. The widget is
 * fixed at the look's size, so both work from one rectangle.
 */
#include "kit/close_button.h"

#include "kit/kit_colours.h"
#include "kit/layer.h"

#include <QPainter>
#include <QPainterPath>

namespace nivola::kit {

CloseButton::CloseButton(const Look& look, QWidget* parent)
    : QAbstractButton(parent)
    , m_look(look)
{
    setFixedSize(look.size, look.size);
    setCursor(Qt::PointingHandCursor);
}

void CloseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(white(isDown() ? m_look.pressedFill : m_look.fill));
    painter.drawEllipse(QRectF(rect()));
    painter.setPen(QPen(white(m_look.crossOpacity), m_look.crossWidth, Qt::SolidLine, Qt::RoundCap));
    // The floating-point rectangle gives the true middle, 12 for a size of 24; the integer one
    // would give 11 and shift the cross.
    const QPointF middle = QRectF(rect()).center();
    const double half = m_look.crossHalf;
    painter.drawLine(middle + QPointF(-half, -half), middle + QPointF(half, half));
    painter.drawLine(middle + QPointF(half, -half), middle + QPointF(-half, half));
}

bool CloseButton::hitButton(const QPoint& position) const
{
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    // The added 0.5 tests the centre of the pixel clicked, not its corner.
    return circle.contains(QPointF(position) + QPointF(0.5, 0.5));
}

} // namespace nivola::kit
