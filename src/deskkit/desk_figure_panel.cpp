/*
 * Drives a window that belongs to one figure alone, turning the figure's place into a window
 * level. Level, cut-out and input shape are remembered and passed to the window only when they
 * differ from the last ones. The holes are measured from where the window stands and the input
 * shape is cut by those holes, so a move comes first, then `cutOut`, then `setInputShape`.
 */
#include "deskkit/desk_figure_panel.h"

#include "deskkit/cover_holes.h"
#include "deskkit/layer.h"
#include "deskkit/press_watch.h"
#include "kit/figure/layer_tree.h"
#include "platform/coordinate_space.h"
#include "platform/figure_levels.h"

namespace nivola::deskkit {

// Only `ground` and `overFigures` follow `thingsBehindWindows`; the other places have a fixed
// level. The return after the switch covers a value outside the enumerators, treated as `ground`.
int deskFigureLevel(FigurePlace place, bool thingsBehindWindows)
{
    switch (place) {
    case FigurePlace::ground:
        return figureLevel::deskThing(thingsBehindWindows);
    case FigurePlace::windowTop:
        return figureLevel::front;
    case FigurePlace::overFigures:
        return figureLevel::deskThing(thingsBehindWindows) + 1;
    case FigurePlace::desktop:
        return figureLevel::deskLevel;
    case FigurePlace::overDock:
        return windowLevel::dock + 1;
    }
    return figureLevel::deskThing(thingsBehindWindows);
}

DeskFigurePanel::DeskFigurePanel(LayerTree& tree, const FigureWindow::Services& services, const CoordinateSpace& space,
    FigurePlace place, bool thingsBehindWindows)
    : m_tree(tree)
    , m_space(space)
    , m_place(place)
    , m_level(deskFigureLevel(place, thingsBehindWindows))
    , m_window(tree, services, m_level)
{
}

// Defined here because destroying `m_presses` needs the full `PressWatch`. Members go in reverse
// order, so the watch goes before the window it was given.
DeskFigurePanel::~DeskFigurePanel() = default;

void DeskFigurePanel::setPlace(FigurePlace place, bool thingsBehindWindows)
{
    m_place = place;
    const int level = deskFigureLevel(place, thingsBehindWindows);
    if (level == m_level)
        return;
    m_level = level;
    m_window.setLevel(level);
}

void DeskFigurePanel::commit()
{
    m_window.commit();
}

void DeskFigurePanel::moveTo(QPointF origin)
{
    m_window.moveTo(origin, m_space);
}

void DeskFigurePanel::show()
{
    if (!m_window.isVisible())
        m_window.show();
}

void DeskFigurePanel::raise()
{
    m_window.raise();
}

void DeskFigurePanel::cutOut(const std::vector<QRectF>& covers)
{
    const QRectF canvas = m_space.toGlobal(QRectF(m_window.position(), m_tree.size()));
    QPainterPath holes = coverHoles(covers, canvas);
    if (holes == m_cutOut)
        return;
    m_cutOut = std::move(holes);
    m_window.setCutOut(m_cutOut);
}

bool DeskFigurePanel::showsAt(QPointF global)
{
    return showsAt(m_tree, m_space.toGlobal(QRectF(m_window.position(), m_tree.size())), m_cutOut, global);
}

bool DeskFigurePanel::showsAt(LayerTree& tree, const QRectF& canvas, const QPainterPath& cutOut, QPointF global)
{
    const QPointF point = global - canvas.topLeft(); // y up: from the canvas's bottom-left corner
    // The near edges count as inside and the far ones don't: on a canvas 40 wide, x = 0 is in and
    // x = 40 is out. The cheap tests come before the tree is asked for its opacity.
    if (point.x() < 0 || point.y() < 0 || point.x() >= canvas.width() || point.y() >= canvas.height()
        || cutOut.contains(point))
        return false;
    return tree.alphaAt(point) >= shownAlpha;
}

void DeskFigurePanel::setInputShape(const QPainterPath& shape)
{
    // Uses the present cut-out, so new holes change the pointer's part only once the shape is set
    // again.
    const QPainterPath taking = shape.isEmpty() || m_cutOut.isEmpty() ? shape : shape.subtracted(m_cutOut);
    if (taking == m_inputShape)
        return;
    m_inputShape = taking;
    m_window.setInputShape(m_inputShape);
}

void DeskFigurePanel::watchPresses(const std::function<void()>& pressed, const std::function<void()>& released)
{
    // Calling this again replaces the earlier watch.
    m_presses = std::make_unique<PressWatch>(m_window, pressed, released);
}

void DeskFigurePanel::setGrabbing(bool grabbing)
{
    if (grabbing)
        m_window.setCursor(Qt::ClosedHandCursor);
    else
        m_window.unsetCursor();
}

void DeskFigurePanel::fadeTo(double opacity, double seconds)
{
    // Goes through `setInputShape` so that the remembered shape is empty too; otherwise setting
    // the same shape after the fade would look unchanged and never reach the window.
    setInputShape({});
    m_window.fadeTo(opacity, seconds);
}

} // namespace nivola::deskkit
