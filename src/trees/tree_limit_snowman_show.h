#pragma once

#include "kit/figure/figure_window.h"
#include "kit/later_deletions.h"
#include "trees/layer.h"
#include "trees/tree_limit_snowman.h"

#include <functional>
#include <memory>
#include <optional>

namespace nivola::trees {

class TreeLimitPanel;

// Brings the tree-limit snowman onto the main screen; one at a time, and none without a screen.
// GUI thread only.
class TreeLimitSnowmanShow final : public TreeLimitSnowman {
public:
    // `mainScreen`: the main screen's frame in Qt's points, none without a screen.
    TreeLimitSnowmanShow(const FigureWindow::Services& figures, std::function<std::optional<QRect>()> mainScreen);
    ~TreeLimitSnowmanShow() override;

    void show() override;
    // The snowman on screen, none when there is none.
    TreeLimitPanel* current() const { return m_current.get(); }

private:
    FigureWindow::Services m_figures;
    std::function<std::optional<QRect>()> m_mainScreen;
    std::unique_ptr<TreeLimitPanel> m_current;
    LaterDeletions m_finished; // snowmen whose script ended, going a moment later
};

} // namespace nivola::trees
