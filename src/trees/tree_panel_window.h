#pragma once

#include "trees/layer.h"
#include "trees/tree_panel.h"
#include "trees/tree_window.h"

namespace nivola::trees {

// A tree's window on the desktop: its `TreePanel`, driven as the trees controller drives every
// tree's window. GUI thread.
class TreePanelWindow final : public TreeWindow {
public:
    // The boards outlive the window.
    explicit TreePanelWindow(DeskBoards& boards);

    void show(const TreeShape& shape, const TreeLook& look) override;
    void blink(int group) override;
    void setRig(double tilt, double scale) override;
    void layOut(
        Vec2d foot, const TreeShape& shape, const std::vector<QRectF>& covers, bool hidden, bool takesMouse) override;
    bool showsAt(Vec2d point) override;
    void fadeTo(double opacity, double seconds) override;
    void raise() override;
    void setGrabbing(bool grabbing) override;

    const TreePanel& panel() const { return m_panel; }

private:
    TreePanel m_panel;
};

} // namespace nivola::trees
