/*
 * Stands a tree's figure on a desk board, keeping the last frame and opacity it asked for so that
 * tiny shifts and unchanged opacities are passed over. A layout settles place, opacity, holes and
 * pointer outline before it shows the figure and asks for a commit. The frame and the foot's place
 * on it follow from the shape alone.
 */
#include "trees/tree_panel.h"

#include "core/settings_mirrors.h"
#include "trees/layer.h"
#include "trees/tree_art.h"

#include <cmath>

namespace nivola::trees {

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

TreePanel::TreePanel(DeskBoards& boards)
    : m_figure(m_view.layers(), boards, FigurePlace::ground, currentThingsBehindWindows)
{
    m_figure.watchPresses(m_view.pressed, m_view.released);
}

TreePanel::~TreePanel() = default;

QRectF TreePanel::frameFor(QPointF foot, const TreeShape& shape)
{
    const QPointF base = baseFor(shape);
    // The foot stands midway across. With foot (500, 100), base (80, 20), height 200 and topper
    // size 10 the frame is (420, 80, 160, 262), as 200 + 20 + 24 + 18 = 262.
    return {foot.x() - base.x(), foot.y() - base.y(), 2 * base.x(),
        shape.height + base.y() + topperRoom * TreeShape::topperSize(shape.level) + headroom};
}

QPointF TreePanel::baseFor(const TreeShape& shape)
{
    return TreeArt::canvasFoot(shape.height, shape.half);
}

void TreePanel::layOut(const QRectF& frame, const std::vector<QRectF>& covers, bool hidden, bool takesMouse)
{
    // Compared with the frame last taken, so slow drifts add up until they pass the slack.
    if (movedApart(m_frame, frame))
        m_frame = frame;
    m_figure.moveTo(m_frame.topLeft());
    const double alpha = hidden ? 0 : 1;
    // After `fadeTo(0, 2)` a hidden layout finds 0 already set and starts no new fade; a visible
    // one goes back to 1 at once.
    if (m_alpha != alpha) {
        m_alpha = alpha;
        m_figure.fadeTo(alpha, 0);
    }
    m_figure.cutOut(covers);
    m_figure.setInputShape(takesMouse && !hidden ? m_view.outline() : QPainterPath());
    m_figure.show();
    commit();
}

void TreePanel::commit()
{
    m_figure.commitSoon();
}

bool TreePanel::showsAt(QPointF global)
{
    return m_figure.showsAt(global);
}

void TreePanel::fadeTo(double opacity, double seconds)
{
    m_alpha = opacity;
    m_figure.fadeTo(opacity, seconds);
}

void TreePanel::raise()
{
    m_figure.raise();
}

void TreePanel::setGrabbing(bool grabbing)
{
    m_figure.setGrabbing(grabbing);
}

double TreePanel::backingScale() const
{
    return m_figure.devicePixelRatio();
}

} // namespace nivola::trees
