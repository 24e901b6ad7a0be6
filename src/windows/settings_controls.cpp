/*
 * Paints a filled and an outlined capsule button and decides which points on them count as a
 * click. Both size themselves from their label and share the helpers that place and round the
 * capsule. Painting and hitButton() use the same shape, so a change to a helper moves the picture
 * and the clickable area together. The base class tracks presses, while GhostButton keeps its own
 * hover flag.
 */
#include "windows/settings_controls.h"

#include "kit/kit_colours.h"
#include "windows/layer.h"

#include <QEnterEvent>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace nivola::windows {

namespace {

constexpr int buttonTextSize = 13; // points
constexpr int buttonPadding = 14;
constexpr double pressedFill = 0.75;
constexpr double ghostLabelHover = 0.95;
constexpr double ghostLabelIdle = 0.75;
constexpr double ghostPressedFill = 0.12;
constexpr double ghostHoverFill = 0.06;
constexpr double ghostBorder = 0.2;

QPainterPath capsule(const QRectF& area)
{
    QPainterPath path;
    path.addRoundedRect(area, area.height() / 2, area.height() / 2);
    return path;
}

// Centres the capsule when a layout gives the widget another height: 40 for a capsule of 32 puts
// its top at 4. Dividing by 2.0 keeps half pixels, so 35 gives 1.5.
QRectF capsuleArea(const QWidget& widget, int height)
{
    return {0, (widget.height() - height) / 2.0, double(widget.width()), double(height)};
}

QFont buttonFont(QFont font, QFont::Weight weight)
{
    font.setPixelSize(buttonTextSize);
    font.setWeight(weight);
    return font;
}

// Padding goes on both sides: a label 50 wide gives 50 + 2 * 14 = 78.
QSize labelledCapsule(const QAbstractButton& button, int height)
{
    return {QFontMetrics(button.font()).horizontalAdvance(button.text()) + 2 * buttonPadding, height};
}

} // namespace

SmallButton::SmallButton(const QString& text, const QColor& fill, const QColor& textColour, QWidget* parent)
    : QAbstractButton(parent)
    , m_fill(fill)
    , m_text(textColour)
{
    setText(text);
    setFont(buttonFont(font(), QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SmallButton::sizeHint() const
{
    return labelledCapsule(*this, capsuleHeight);
}

QColor SmallButton::currentFill() const
{
    return isDown() ? withOpacity(m_fill, pressedFill) : m_fill;
}

bool SmallButton::hitButton(const QPoint& position) const
{
    // The position names a pixel's top-left corner, so adding a half tests its centre. The corners
    // outside the round ends do not take clicks.
    return capsule(capsuleArea(*this, capsuleHeight)).contains(QPointF(position) + QPointF(0.5, 0.5));
}

// Changes the drawing alone: a dimmed button still takes clicks unless its caller also disables
// it.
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
    // Set before anything is drawn, so it applies to fill and label alike, on top of any
    // transparency in their colours.
    painter.setOpacity(m_opacity);
    const QRectF area = capsuleArea(*this, capsuleHeight);
    painter.fillPath(capsule(area), currentFill());
    painter.setPen(m_text);
    painter.drawText(area, Qt::AlignCenter, text());
}

GhostButton::GhostButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
    setFont(buttonFont(font(), QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize GhostButton::sizeHint() const
{
    return labelledCapsule(*this, capsuleHeight);
}

QColor GhostButton::currentFill() const
{
    // Tested before hovering, since a pressed button usually has the pointer over it too.
    if (isDown())
        return withOpacity(Qt::white, ghostPressedFill);
    return m_hovering ? withOpacity(Qt::white, ghostHoverFill) : QColor(Qt::transparent);
}

QColor GhostButton::currentLabel() const
{
    // Pressing does not change the label; it depends on hovering alone.
    return withOpacity(Qt::white, m_hovering ? ghostLabelHover : ghostLabelIdle);
}

bool GhostButton::hitButton(const QPoint& position) const
{
    return capsule(capsuleArea(*this, capsuleHeight)).contains(QPointF(position) + QPointF(0.5, 0.5));
}

void GhostButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    // The colours are worked out from the flag while painting, so a changed flag needs a repaint
    // to show.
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
    const QRectF area = capsuleArea(*this, capsuleHeight);
    painter.fillPath(capsule(area), currentFill());
    painter.setPen(QPen(withOpacity(Qt::white, ghostBorder), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(capsule(area.adjusted(0.5, 0.5, -0.5, -0.5)));
    painter.setPen(currentLabel());
    painter.drawText(area, Qt::AlignCenter, text());
}

} // namespace nivola::windows
