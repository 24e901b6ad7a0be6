#include "kit/dark_glass.h"

#include "kit/kit_colours.h"
#include "kit/layer.h"
#include "platform/compositor.h"

#include <QEvent>
#include <QPainter>

namespace nivola::kit {

DarkGlass::DarkGlass(const Compositor& compositor, QWidget* parent)
    : QWidget(parent)
    , m_compositor(compositor)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    prepareWindow();
    // A translucent window whose compositor went shows black where it is see-through.
    connect(&compositor, &Compositor::activeChanged, this, qOverload<>(&QWidget::update));
}

bool DarkGlass::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        prepareWindow();
    return QWidget::event(event);
}

void DarkGlass::prepareWindow()
{
    // A window's visual is chosen when it is created: translucency must be asked for before.
    QWidget* top = window();
    if (m_compositor.active() && top != this && !top->testAttribute(Qt::WA_WState_Created))
        top->setAttribute(Qt::WA_TranslucentBackground);
}

QColor DarkGlass::fill() const
{
    QColor colour = windowGlass();
    if (m_compositor.active() && window()->testAttribute(Qt::WA_TranslucentBackground))
        colour.setAlpha(translucentAlpha);
    return colour;
}

void DarkGlass::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), fill());
}

} // namespace nivola::kit
