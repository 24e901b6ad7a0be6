/*
 * Paints a rounded dark panel that turns translucent only when the compositor is active, blurs
 * what is behind and the window was prepared for it. Joining a parent prepares the top-level
 * window, which has to happen before that window is created. Showing, moving or resizing the panel
 * then asks for blur behind its outline, and compositor changes repaint it.
 */
#include "kit/dark_glass.h"

#include "kit/kit_colours.h"
#include "kit/layer.h"
#include "platform/compositor.h"
#include "platform/desk_window.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

namespace nivola::kit {

DarkGlass::DarkGlass(const Compositor& compositor, QWidget* parent, double cornerRadius)
    : QWidget(parent)
    , m_compositor(compositor)
    , m_cornerRadius(cornerRadius)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The parent passed to the base constructor is set before this class's event handler can be
    // reached, so the window is prepared here as well.
    prepareWindow();
    // A translucent window whose compositor went shows black where it is see-through; one whose
    // compositor stopped blurring shows the desktop sharp.
    connect(&compositor, &Compositor::activeChanged, this, qOverload<>(&QWidget::update));
    connect(&compositor, &Compositor::blurChanged, this, qOverload<>(&QWidget::update));
}

bool DarkGlass::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        prepareWindow();
        break;
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        askForBlur();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void DarkGlass::prepareWindow()
{
    // A window's visual is chosen when it is created: translucency must be asked for before.
    QWidget* top = window();
    if (m_compositor.active() && top != this && !top->testAttribute(Qt::WA_WState_Created))
        top->setAttribute(Qt::WA_TranslucentBackground);
}

void DarkGlass::askForBlur()
{
    QWidget* top = window();
    QWindow* native = top->windowHandle();
    // Blur needs a native window and a visible panel. Until both exist nothing is asked, and the
    // next show, move or resize tries again.
    if (top == this || !native || !top->testAttribute(Qt::WA_WState_Created) || !isVisible())
        return;
    // The outline is in the panel's own coordinates and is moved into the window's: a panel at 20,
    // 10 shifts its shape by that much.
    const QPainterPath shape = outline().translated(mapTo(top, QPoint(0, 0)));
    setBlurBehind(*native, QRegion(shape.toFillPolygon().toPolygon()));
}

QColor DarkGlass::fill() const
{
    QColor colour = windowGlass();
    // Checked at each paint, so a repaint is enough to follow a compositor change.
    if (m_compositor.active() && m_compositor.blursBehind() && window()->testAttribute(Qt::WA_TranslucentBackground))
        colour.setAlpha(translucentAlpha);
    return colour;
}

QPainterPath DarkGlass::outline() const
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    return shape;
}

void DarkGlass::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Source mode replaces the pixels, alpha included, instead of blending over them, so the
    // fill's alpha reaches the window unchanged.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillPath(outline(), fill());
}

} // namespace nivola::kit
