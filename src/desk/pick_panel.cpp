/*
 * Keeps a layer tree and its figure window matched to one frame: the size goes to the root layer
 * and the input shape, the position to the window.
 */
#include "desk/pick_panel.h"

#include "core/settings_mirrors.h"
#include "desk/layer.h"

#include <QPainterPath>

namespace nivola::desk {

PickPanel::PickPanel(const FigureWindow::Services& services, const CoordinateSpace& space)
    : m_figure(m_tree, services, space, FigurePlace::overFigures, currentThingsBehindWindows)
{
    m_figure.watchPresses(pressed, released);
}

PickPanel::~PickPanel() = default;

void PickPanel::place(const QRectF& frame)
{
    // A fresh panel holds a null frame, so placing an equally null one first changes nothing.
    if (frame == m_frame)
        return;
    m_frame = frame;
    m_tree.root().setBounds(QRectF(QPointF(0, 0), frame.size()));
    m_figure.commit();
    m_figure.moveTo(frame.topLeft());
    // The input shape is in the panel's own coordinates, starting at zero.
    QPainterPath all;
    all.addRect(m_tree.root().bounds());
    m_figure.setInputShape(all);
}

bool PickPanel::isShown() const
{
    return m_figure.window().isVisible();
}

void PickPanel::show()
{
    m_figure.show();
    m_figure.raise();
}

void PickPanel::applyLevel(bool thingsBehindWindows)
{
    m_figure.setPlace(FigurePlace::overFigures, thingsBehindWindows);
}

} // namespace nivola::desk
