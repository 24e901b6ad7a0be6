/*
 * Draws a white-outlined capsule whose fill and label opacity follow the pointer: the enter and
 * leave handlers set one flag and ask for a repaint, and the two colour overrides read it.
 */
#include "windows/ghost_button.h"

#include "kit/kit_colours.h"
#include "windows/layer.h"

#include <QEnterEvent>
#include <QEvent>

namespace nivola::windows {

namespace {

constexpr int padding = 14; // beside the label, each side
constexpr double labelHover = 0.95;
constexpr double labelIdle = 0.75;
constexpr double pressedFill = 0.12;
constexpr double hoverFill = 0.06;
constexpr double border = 0.2;

} // namespace

GhostButton::GhostButton(const QString& text, QWidget* parent, Symbol symbol)
    : CapsuleButton({.weight = QFont::Medium,
                        .label = Qt::white,
                        .padding = padding,
                        .fill = Qt::white,
                        .idleOpacity = 0,
                        .pressedOpacity = pressedFill,
                        .height = capsuleHeight,
                        .border = withOpacity(Qt::white, border)},
        text, false, parent, symbol)
{
}

QColor GhostButton::currentFill() const
{
    // A press wins over hovering: held down under the pointer, the button takes the base class's
    // colour, set up above with 0.12 for pressed, instead of the fainter 0.06.
    if (!isDown() && m_hovering)
        return withOpacity(Qt::white, hoverFill);
    return CapsuleButton::currentFill();
}

QColor GhostButton::currentLabel() const
{
    // Pressing plays no part here, so the label stays at 0.95 while held under the pointer.
    return withOpacity(Qt::white, m_hovering ? labelHover : labelIdle);
}

void GhostButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    CapsuleButton::enterEvent(event);
}

void GhostButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    CapsuleButton::leaveEvent(event);
}

} // namespace nivola::windows
