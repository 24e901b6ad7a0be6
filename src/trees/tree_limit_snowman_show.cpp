#include "trees/tree_limit_snowman_show.h"

#include "trees/layer.h"
#include "trees/tree_limit_panel.h"

namespace nivola::trees {

TreeLimitSnowmanShow::TreeLimitSnowmanShow(
    const FigureWindow::Services& figures, std::function<std::optional<QRect>()> mainScreen)
    : m_figures(figures)
    , m_mainScreen(std::move(mainScreen))
{
}

TreeLimitSnowmanShow::~TreeLimitSnowmanShow() = default;

void TreeLimitSnowmanShow::show()
{
    if (m_current)
        return;
    const std::optional<QRect> screen = m_mainScreen();
    if (!screen)
        return;
    m_current = std::make_unique<TreeLimitPanel>(m_figures, *screen);
    // The script's last step runs inside the panel: it goes a moment later, and a new snowman may
    // come at once.
    QObject::connect(m_current.get(), &TreeLimitPanel::finished, [this] { m_finished.add(std::move(m_current)); });
    m_current->start();
}

} // namespace nivola::trees
