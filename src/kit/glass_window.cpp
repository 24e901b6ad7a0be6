/*
 * Sets a panel inside a window larger by margins(): the glass lowest, the content over it on the
 * same rectangle, the shadow painted by the window itself. The window's shapes depend on its size,
 * the compositor and the native window, so setContent(), showEvent() and activeChanged each lead
 * to applyShapes().
 */
#include "kit/glass_window.h"

#include "kit/dark_glass.h"
#include "kit/layer.h"
#include "kit/soft_shadow.h"
#include "platform/compositor.h"
#include "platform/desk_window.h"

#include <QPainter>
#include <QWindow>

namespace nivola::kit {

QMargins GlassWindow::margins()
{
    return panelShadow.reach();
}

GlassWindow::GlassWindow(const Compositor& compositor, double cornerRadius)
    : m_compositor(compositor)
    , m_cornerRadius(cornerRadius)
{
    makeDeskWindow(*this);
    m_glass = new DarkGlass(compositor, this, cornerRadius);
    connect(&compositor, &Compositor::activeChanged, this, [this] {
        applyShapes();
        update();
    });
}

void GlassWindow::setContent(QWidget* content, QSize panel)
{
    // Comes first, since panelRect() is worked out from the window's own size.
    setFixedSize(panel.grownBy(margins()));
    const QRect area = panelRect();
    m_glass->setGeometry(area);
    m_glass->lower();
    content->setParent(this);
    content->setGeometry(area);
    // setParent() hides a widget, so it has to be shown again.
    content->show();
    applyShapes();
}

QRect GlassWindow::panelRect() const
{
    return rect().marginsRemoved(margins());
}

QPainterPath GlassWindow::panelOutline() const
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(panelRect()), m_cornerRadius, m_cornerRadius);
    return outline;
}

void GlassWindow::movePanelTo(QPoint topLeft)
{
    // With margins of 20 left and 10 above, a panel wanted at (100, 100) puts the window at (80,
    // 90).
    move(topLeft - QPoint(margins().left(), margins().top()));
}

void GlassWindow::paintEvent(QPaintEvent* /*event*/)
{
    // Without a compositor the margin is cut away, and a shadow would show black.
    if (!m_compositor.active())
        return;
    QPainter painter(this);
    paintSoftShadow(painter, panelOutline(), panelShadow);
}

void GlassWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    applyShapes();
}

void GlassWindow::applyShapes()
{
    const QRegion panel(panelOutline().toFillPolygon().toPolygon());
    if (m_compositor.active())
        clearMask();
    else
        setMask(panel); // the shadow's margin and the corners, which would show black
    // Before the native window exists there is nothing to shape; showEvent() comes back here once
    // it does.
    if (QWindow* native = windowHandle(); native && testAttribute(Qt::WA_WState_Created))
        setInputRegion(*native, panel);
}

} // namespace nivola::kit
