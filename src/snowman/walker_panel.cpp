#include "snowman/walker_panel.h"

#include "platform/desk_window.h"
#include "platform/figure_levels.h"
#include "platform/figure_window_control.h"
#include "snowman/layer.h"
#include "snowman/snowman_walker.h"

namespace nivola::snowman {

namespace {

constexpr int stripWidth = 90;

} // namespace

WalkerPanel::WalkerPanel(const FigureWindow::Services& figures, const QRect& screen, QSize size)
    : m_walker(new SnowmanWalker(figures.clock, this))
{
    makeDeskWindow(*this);
    setGeometry(QRect(QPoint(screen.right() + 1 - size.width(), screen.bottom() + 1 - size.height()), size));
    m_walker->setGeometry(rect());
    winId();
    m_control
        = std::make_unique<FigureWindowControl>(*windowHandle(), figures.levels, figures.compositor, figures.clock);
    m_control->setLevel(figureLevel::card);
    m_control->setDrawnRegion(walkerStrip());
}

WalkerPanel::~WalkerPanel() = default;

void WalkerPanel::walkIn(double standAt)
{
    show();
    m_control->raise();
    m_walker->setGoal(standAt);
}

void WalkerPanel::setAside(bool aside)
{
    if (aside == m_aside)
        return;
    m_aside = aside;
    if (aside) {
        hide();
        return;
    }
    show();
    m_control->raise();
}

QRegion WalkerPanel::walkerStrip() const
{
    return {width() - stripWidth, 0, stripWidth, height()};
}

} // namespace nivola::snowman
