#include "trees/tree_panel.h"

#include "core/settings_mirrors.h"
#include "deskkit/cover_holes.h"
#include "deskkit/press_watch.h"
#include "platform/coordinate_space.h"
#include "platform/figure_levels.h"
#include "trees/tree_art.h"

#include <cmath>

namespace nivola {

namespace {

// Room above the tree for a topper, in topper sizes, and past it, in points.
constexpr double topperRoom = 2.4;
constexpr double headroom = 18;

bool movedApart(const QRectF& from, const QRectF& to)
{
    return from.isEmpty() || std::abs(from.x() - to.x()) > TreePanel::frameSlack
        || std::abs(from.y() - to.y()) > TreePanel::frameSlack
        || std::abs(from.width() - to.width()) > TreePanel::frameSlack
        || std::abs(from.height() - to.height()) > TreePanel::frameSlack;
}

} // namespace

TreePanel::TreePanel(const FigureWindow::Services& services, const CoordinateSpace& space)
    : m_space(space)
    , m_level(figureLevel::deskThing(currentThingsBehindWindows))
{
    m_window = std::make_unique<FigureWindow>(m_view.layers(), services, m_level);
    m_presses = std::make_unique<PressWatch>(*m_window, m_view.pressed, m_view.released);
}

TreePanel::~TreePanel() = default;

QRectF TreePanel::frameFor(QPointF foot, const TreeShape& shape)
{
    const QPointF base = baseFor(shape);
    return {foot.x() - base.x(), foot.y() - base.y(), 2 * base.x(),
        shape.height + base.y() + topperRoom * TreeShape::topperSize(shape.level) + headroom};
}

QPointF TreePanel::baseFor(const TreeShape& shape)
{
    return TreeArt::canvasFoot(shape.height, shape.half);
}

void TreePanel::layOut(const QRectF& frame, const std::vector<QRectF>& covers, bool hidden, bool takesMouse)
{
    if (movedApart(m_frame, frame))
        m_frame = frame;
    commit();
    m_window->moveTo(m_frame.topLeft(), m_space);
    const double alpha = hidden ? 0 : 1;
    if (m_alpha != alpha) {
        m_alpha = alpha;
        m_window->fadeTo(alpha, 0);
    }
    if (!m_window->isVisible())
        m_window->show();
    cutOut(covers);
    QPainterPath shape;
    if (takesMouse && !hidden) {
        shape = m_view.outline();
        if (!m_cutOut.isEmpty())
            shape = shape.subtracted(m_cutOut);
    }
    setInputShape(shape);
}

void TreePanel::commit()
{
    m_window->commit();
}

void TreePanel::fadeTo(double opacity, double seconds)
{
    setInputShape({});
    m_alpha = opacity;
    m_window->fadeTo(opacity, seconds);
}

void TreePanel::raise()
{
    m_window->raise();
}

void TreePanel::setGrabbing(bool grabbing)
{
    if (grabbing)
        m_window->setCursor(Qt::ClosedHandCursor);
    else
        m_window->unsetCursor();
}

double TreePanel::backingScale() const
{
    return m_window->devicePixelRatio();
}

double TreePanel::opacity() const
{
    return m_window->opacity();
}

void TreePanel::cutOut(const std::vector<QRectF>& covers)
{
    // Cut where the window really stands, whole points from where it was asked to.
    const QRectF canvas = m_space.toGlobal(QRectF(m_window->position(), m_view.layers().size()));
    QPainterPath holes = coverHoles(covers, canvas);
    if (holes == m_cutOut)
        return;
    m_cutOut = std::move(holes);
    m_window->setCutOut(m_cutOut);
}

void TreePanel::setInputShape(const QPainterPath& shape)
{
    if (shape == m_inputShape)
        return;
    m_inputShape = shape;
    m_window->setInputShape(m_inputShape);
}

} // namespace nivola
