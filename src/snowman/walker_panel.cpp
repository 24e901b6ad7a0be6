/*
 * Keeps a widget in the bottom-right corner of a screen and tells its window control which part to
 * show and which part takes clicks. The shown region is worked out in applyDrawn, which runs when
 * the owner's region changes, when compositing turns on or off and, while it is off, at each
 * redraw of the snowman.
 */
#include "snowman/walker_panel.h"

#include "platform/desk_window.h"
#include "platform/figure_levels.h"
#include "platform/figure_window_control.h"
#include "snowman/layer.h"
#include "snowman/snowman_walker.h"

namespace nivola::snowman {

WalkerPanel::WalkerPanel(const FigureWindow::Services& figures, const QRect& screen, QSize size)
    : m_walker(new SnowmanWalker(figures.clock, this))
    , m_compositor(&figures.compositor)
{
    makeDeskWindow(*this);
    // QRect::right() and bottom() name the last point inside, so + 1 gives the true edge: on a
    // 1920-point wide screen at x 0, right() is 1919 and a 300-point panel starts at 1620.
    setGeometry(QRect(QPoint(screen.right() + 1 - size.width(), screen.bottom() + 1 - size.height()), size));
    m_walker->setGeometry(rect());
    // Forces the native window into being; before that windowHandle() is null, and the next
    // statement dereferences it.
    winId();
    m_control
        = std::make_unique<FigureWindowControl>(*windowHandle(), figures.levels, figures.compositor, figures.clock);
    m_control->setLevel(figureLevel::card);
    applyDrawn();
    // The snowman's pixels are read only where they are all that shows.
    connect(m_walker, &SnowmanWalker::redrawn, this, [this] {
        if (m_compositor && !m_compositor->active())
            applyDrawn();
    });
    connect(m_compositor, &Compositor::activeChanged, this, &WalkerPanel::applyDrawn);
}

WalkerPanel::~WalkerPanel()
{
    // The snowman may redraw as it hides on the way out, after this part of the panel is gone.
    disconnect(m_walker, nullptr, this, nullptr);
}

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

void WalkerPanel::setOwnDrawn(const QRegion& region)
{
    m_ownDrawn = region;
    applyDrawn();
}

void WalkerPanel::growTo(int height)
{
    if (height <= this->height())
        return;
    QRect frame = geometry();
    // setTop leaves the bottom edge alone: with bottom() at 1079 and a height of 400 the top
    // becomes 680, and 680 to 1079 is 400 rows.
    frame.setTop(frame.bottom() + 1 - height);
    setGeometry(frame);
    m_walker->setGeometry(rect());
}

void WalkerPanel::applyRegions(const QRegion& clicks, const QRegion& ownDrawn)
{
    m_control->setInputRegion(clicks);
    setOwnDrawn(ownDrawn);
}

void WalkerPanel::applyDrawn()
{
    // A destroyed compositor reads as null here, which counts as composited, so the snowman's
    // pixels are not asked for.
    const bool cut = m_compositor && !m_compositor->active();
    m_control->setDrawnRegion(cut ? m_ownDrawn + m_walker->drawn() : m_ownDrawn);
}

} // namespace nivola::snowman
