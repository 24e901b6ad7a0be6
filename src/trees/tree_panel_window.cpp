/*
 * Drives one panel through the `TreeWindow` calls, turning a foot and a shape into the panel's
 * frame and handing the view's presses on to the window's owner. The view must be shown before it
 * is tilted, and laid out after that, since each step uses what the last one left.
 */
#include "trees/tree_panel_window.h"

#include "trees/layer.h"

namespace nivola::trees {

TreePanelWindow::TreePanelWindow(DeskBoards& boards)
    : m_panel(boards)
{
    m_panel.view().pressed = [this] {
        // Looked up at each press, so the owner may set or replace it later; an empty one is
        // skipped.
        if (pressed)
            pressed();
    };
    m_panel.view().released = [this] {
        if (released)
            released();
    };
}

void TreePanelWindow::show(const TreeShape& shape, const TreeLook& look)
{
    TreeView& view = m_panel.view();
    // Size and base come before `show`, which draws the pictures and places the rig by them. Only
    // the size counts here, so any foot serves.
    view.size = TreePanel::frameFor({}, shape).size();
    view.base = TreePanel::baseFor(shape);
    view.show(shape, look.topper, look.trims, m_panel.backingScale());
}

void TreePanelWindow::blink(int group)
{
    m_panel.view().blink(group);
}

void TreePanelWindow::setRig(double tilt, double scale)
{
    // `show` sets the rig upright again, so a tilt has to follow it; the pointer's outline takes
    // the tilt at the next layout.
    m_panel.view().rig().setTransform(TreeView::rigTransform(tilt, scale));
}

void TreePanelWindow::layOut(
    Vec2d foot, const TreeShape& shape, const std::vector<QRectF>& covers, bool hidden, bool takesMouse)
{
    m_panel.layOut(TreePanel::frameFor({foot.x, foot.y}, shape), covers, hidden, takesMouse);
}

bool TreePanelWindow::showsAt(Vec2d point)
{
    return m_panel.showsAt({point.x, point.y});
}

void TreePanelWindow::fadeTo(double opacity, double seconds)
{
    m_panel.fadeTo(opacity, seconds);
}

void TreePanelWindow::raise()
{
    m_panel.raise();
}

void TreePanelWindow::setGrabbing(bool grabbing)
{
    m_panel.setGrabbing(grabbing);
}

} // namespace nivola::trees
