#include "windows/small_button.h"

#include "kit/kit_colours.h"
#include "windows/button_capsule.h"
#include "windows/layer.h"

#include <QPainter>

namespace nivola::windows {

namespace {

constexpr double pressedFill = 0.75;

} // namespace

SmallButton::SmallButton(const QString& text, const QColor& fill, const QColor& textColour, QWidget* parent)
    : QAbstractButton(parent)
    , m_fill(fill)
    , m_text(textColour)
{
    setText(text);
    setFont(button_capsule::labelFont(font(), QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SmallButton::sizeHint() const
{
    return button_capsule::around(*this, capsuleHeight);
}

QColor SmallButton::currentFill() const
{
    return isDown() ? withOpacity(m_fill, pressedFill) : m_fill;
}

bool SmallButton::hitButton(const QPoint& position) const
{
    return button_capsule::path(button_capsule::area(*this, capsuleHeight))
        .contains(QPointF(position) + QPointF(0.5, 0.5));
}

void SmallButton::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void SmallButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const QRectF area = button_capsule::area(*this, capsuleHeight);
    painter.fillPath(button_capsule::path(area), currentFill());
    painter.setPen(m_text);
    painter.drawText(area, Qt::AlignCenter, text());
}

} // namespace nivola::windows
