/*
 * Draws a capsule button at an opacity its caller can change: setOpacity() stores the value and
 * asks for a repaint, which passes a dimmed painter to the base's paint().
 */
#include "windows/small_button.h"

#include "windows/layer.h"

#include <QPainter>

namespace nivola::windows {

namespace {

constexpr int labelPadding = 14; // beside the label, each side
constexpr double pressedFillOpacity = 0.75;

} // namespace

SmallButton::SmallButton(
    const QString& text, const QColor& fill, const QColor& textColour, QWidget* parent, Symbol symbol)
    : CapsuleButton({.weight = QFont::DemiBold,
                        .label = textColour,
                        .padding = labelPadding,
                        .fill = fill,
                        .pressedOpacity = pressedFillOpacity,
                        .height = capsuleHeight},
        text, false, parent, symbol)
{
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
    // Has to come before paint(), since a painter's opacity affects only what is drawn after it.
    painter.setOpacity(m_opacity);
    paint(painter);
}

} // namespace nivola::windows
