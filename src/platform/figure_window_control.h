#pragma once

#include "platform/clock_fade.h"
#include "platform/compositor.h"
#include "platform/layer.h"

#include <QObject>
#include <QPointer>
#include <QRegion>
#include <memory>
#include <optional>

class QWindow;

namespace nivola::platform {

class Clock;
class Compositor;
class WindowLevels;

// The platform's share of one figure window (a snowball, a snowman, a tree, a visitor, a card):
// it makes the window a desk window, stands it at its level, lets the pointer reach it only
// where the figure takes it, shows only what the figure draws where no compositor blends it, and
// fades it. The window stays on every workspace: a desk window bypasses the window manager,
// which only maps and unmaps the windows it manages. Lives on the GUI thread, no longer than
// its window.
class FigureWindowControl final : public QObject {
    Q_OBJECT
public:
    // Makes `window` a desk window; call before it is first shown. Until told otherwise it takes
    // no pointer and, without a compositor, shows nothing.
    FigureWindowControl(QWindow& window, WindowLevels& levels, Compositor& compositor, Clock& clock);
    ~FigureWindowControl() override;

    // Stands the window at `level` (see `figureLevel`).
    void setLevel(int level);
    // In front of the other windows at its level.
    void raise();

    // The part of the window that takes the pointer, in its own coordinates (points). It reaches
    // the window system only when it differs from what the window has, so a figure may give it
    // every frame.
    void setInputRegion(const QRegion& region);

    // The part of the window the figure draws on (points). Without a compositor only this part
    // shows, so no black box covers the windows below. Like the input region, given every frame
    // costs nothing while it stays the same.
    void setDrawnRegion(const QRegion& region);

    // Fades the window's opacity from where it stands to `target` (0 to 1) over `seconds` of the
    // clock; at once for no time. From the moment the target is 0 the window takes no pointer.
    void fadeTo(double target, double seconds);
    double opacity() const { return m_opacity; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setOpacity(double opacity);
    // Gives the window the regions it should have now, those that differ from what it has.
    void applyRegions();

    QWindow& m_window;
    WindowLevels& m_levels;
    // A panel deleted late may outlive the desktop that composited it: it then cuts nothing.
    QPointer<Compositor> m_compositor;

    QRegion m_input;
    QRegion m_drawn;
    // What the native window has now (none: all of it, as a new window has), at the pixel ratio
    // the regions were set for.
    std::optional<QRegion> m_appliedInput;
    std::optional<QRegion> m_appliedVisible;
    qreal m_appliedRatio = 0;
    bool m_exposed = false; // shown since it was last hidden

    double m_opacity = 1.0;
    ClockFade m_fade;
};

} // namespace nivola::platform
