#include "desk/pick_panel.h"

#include "core/settings_mirrors.h"
#include "deskkit/press_watch.h"
#include "platform/coordinate_space.h"
#include "platform/figure_levels.h"

#include <QPainterPath>

namespace nivola {

PickPanel::PickPanel(const FigureWindow::Services& services, const CoordinateSpace& space)
    : m_space(space)
    , m_level(levelFor(currentThingsBehindWindows))
{
    m_window = std::make_unique<FigureWindow>(m_tree, services, m_level);
    m_presses = std::make_unique<PressWatch>(*m_window, pressed, released);
}

PickPanel::~PickPanel() = default;

int PickPanel::levelFor(bool thingsBehindWindows)
{
    return figureLevel::deskThing(thingsBehindWindows) + 1;
}

void PickPanel::place(const QRectF& frame)
{
    if (frame == m_frame)
        return;
    m_frame = frame;
    m_tree.root().setBounds(QRectF(QPointF(0, 0), frame.size()));
    m_window->commit();
    m_window->moveTo(frame.topLeft(), m_space);
    QPainterPath all;
    all.addRect(m_tree.root().bounds());
    m_window->setInputShape(all);
}

bool PickPanel::isShown() const
{
    return m_window->isVisible();
}

void PickPanel::show()
{
    m_window->show();
    m_window->raise();
}

void PickPanel::applyLevel(bool thingsBehindWindows)
{
    const int level = levelFor(thingsBehindWindows);
    if (level == m_level)
        return;
    m_level = level;
    m_window->setLevel(level);
}

} // namespace nivola
