#pragma once

#include "kit/figure/figure_window.h"
#include "platform/compositor.h"
#include "snowman/layer.h"

#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QWidget>
#include <memory>

namespace nivola::platform {
class FigureWindowControl;
} // namespace nivola::platform

namespace nivola::snowman {

class SnowmanWalker;

// A desk panel at the bottom right of a screen, over the desk things at the cards' level, in
// which a `SnowmanWalker` walks in along the bottom from the right edge. It takes no pointer
// until its owner gives it a region, and without a compositor it shows only the snowman's own
// pixels and what its owner draws. GUI thread.
class WalkerPanel : public QWidget {
    Q_OBJECT
public:
    ~WalkerPanel() override;

    SnowmanWalker& walker() { return *m_walker; }
    // Out of sight, as it stands, while the game holds the attention; back in front after.
    void setAside(bool aside);
    bool aside() const { return m_aside; }

protected:
    // `screen`: the screen's frame in Qt's points (y down).
    WalkerPanel(const FigureWindow::Services& figures, const QRect& screen, QSize size);

    // Shows the panel in front of the others at its level and sends the snowman to stand
    // `standAt` points from the right edge.
    void walkIn(double standAt);
    // What the owner draws besides the snowman (points): with the snowman, all a window that
    // nothing composites shows.
    void setOwnDrawn(const QRegion& region);
    // Grows the panel to `height` points where it is shorter, its bottom-right corner staying, the
    // snowman walking on along its bottom.
    void growTo(int height);
    // A bubble's panel, whenever its bubble's area changes: only `clicks` takes the pointer (an
    // empty region passes every click on), and `ownDrawn` is what the owner draws.
    void applyRegions(const QRegion& clicks, const QRegion& ownDrawn);

private:
    void applyDrawn();

    SnowmanWalker* m_walker;
    QPointer<Compositor> m_compositor; // gone when a late deletion outlives the desktop
    std::unique_ptr<FigureWindowControl> m_control;
    QRegion m_ownDrawn;
    bool m_aside = false;
};

} // namespace nivola::snowman
