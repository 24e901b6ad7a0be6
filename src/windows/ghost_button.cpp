#include "windows/ghost_button.h"

#include "kit/kit_colours.h"
#include "windows/button_capsule.h"
#include "windows/layer.h"

#include <QEnterEvent>
#include <QEvent>
#include <QPainter>

namespace nivola::windows {

namespace {

constexpr double labelHover = 0.95;
constexpr double labelIdle = 0.75;
constexpr double pressedFill = 0.12;
constexpr double hoverFill = 0.06;
constexpr double border = 0.2;

} // namespace

GhostButton::GhostButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
    setFont(button_capsule::labelFont(font(), QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize GhostButton::sizeHint() const
{
    return button_capsule::around(*this, capsuleHeight);
}

QColor GhostButton::currentFill() const
{
    if (isDown())
        return withOpacity(Qt::white, pressedFill);
    return m_hovering ? withOpacity(Qt::white, hoverFill) : QColor(Qt::transparent);
}

QColor GhostButton::currentLabel() const
{
    return withOpacity(Qt::white, m_hovering ? labelHover : labelIdle);
}

bool GhostButton::hitButton(const QPoint& position) const
{
    return button_capsule::path(button_capsule::area(*this, capsuleHeight))
        .contains(QPointF(position) + QPointF(0.5, 0.5));
}

void GhostButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    update();
}

void GhostButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    update();
}

void GhostButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = button_capsule::area(*this, capsuleHeight);
    painter.fillPath(button_capsule::path(area), currentFill());
    painter.setPen(QPen(withOpacity(Qt::white, border), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(button_capsule::path(area.adjusted(0.5, 0.5, -0.5, -0.5)));
    painter.setPen(currentLabel());
    painter.drawText(area, Qt::AlignCenter, text());
}

} // namespace nivola::windows
