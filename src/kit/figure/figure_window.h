#pragma once

#include "kit/figure/figure_surface.h"
#include "kit/layer.h"
#include "platform/figure_window_control.h"

#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <QWindow>
#include <memory>
#include <optional>
#include <vector>

class QBackingStore;

namespace nivola::platform {
class Clock;
class Compositor;
class CoordinateSpace;
class WindowLevels;
} // namespace nivola::platform

namespace nivola::kit {

// The desk window one figure (or a board of them) stands in: translucent, passing the pointer
// through everywhere but its input shape, as large as its surface's canvas and painted from
// it. The owner changes the surface in its tick and then commits, which repaints only what changed; a
// frame in which nothing changed costs nothing. Moving the window repaints nothing. Where no
// compositor blends it, only the pixels its layers cover at least half show, so no clear part
// of it covers the windows below. Its pixels are kept only while it shows on a screen: hidden, or
// moved wholly off the screens, it lets them go and paints all of it again when it shows. GUI
// thread.
class FigureWindow final : public QWindow {
    Q_OBJECT
public:
    // What every figure window stands on; an owner of figures keeps one for all of them.
    struct Services {
        WindowLevels& levels; // stacks the window at its level
        Compositor& compositor; // whether its clear parts may cover other windows
        Clock& clock; // runs its fades
    };

    // `surface` and the services outlive the window, which stands at `level` (see `figureLevel`).
    FigureWindow(FigureSurface& surface, const Services& services, int level);
    ~FigureWindow() override;

    void setLevel(int level);
    // In front of the other windows at its level, without activating the program.
    void raise();
    // Ends the owner's frame: sizes the window to the canvas and repaints what changed on the
    // surface since the last commit.
    void commit();
    // Puts the window's bottom-left corner at `origin`, in global points (y up); while flushes
    // are held, a move from one place on the screens to another goes with the pixels.
    void moveTo(QPointF origin, const CoordinateSpace& space);
    // The part of the canvas (points, y up) that takes the pointer; empty, as at the start,
    // passes every click through. Handed to the window system only when it changes.
    void setInputShape(const QPainterPath& shape);
    // The same, as a region of the window's points, y down.
    void setInputRegion(const QRegion& region);
    // The parts of the canvas (points, y up) where nothing of the figure shows, as where other
    // windows lie in front of what it stands on; empty, as at the start, cuts nothing. Repaints
    // only when it changes.
    void setCutOut(const QPainterPath& cutOut);
    // Fades the whole figure to `target` opacity (0 to 1) over `seconds` of the clock; from the
    // moment the target is 0 it takes no pointer.
    void fadeTo(double target, double seconds);
    // Whether it keeps pixels of its own (its backing store and, without a compositor, the picture
    // of what its layers cover): only while it shows on a screen.
    bool holdsPixels() const { return m_store != nullptr || !m_coverage.isNull(); }

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class HeldFlushes;

    // Hands the window system the move and what was painted while flushes were held.
    void showHeld();
    // Whether it is shown and some of it lies on a screen (at `frame`, window-system pixels).
    bool onScreen() const;
    bool onScreen(const QRect& frame) const;
    // Paints `region` (window pixels) again, now or at the next frame, shown in `parts` (none:
    // the region's own rectangles).
    void update(const QRegion& region, const std::vector<QRect>& parts = {});
    // Paints what waits to be painted into the backing store, made now if need be, and shows
    // `shown` of it; off the screens, lets its pixels go instead.
    void paint(const QRegion& shown);
    // Hands `part` of the backing store to the window system, now or when the held flushes end.
    void flush(const QRegion& part);
    void letPixelsGo();
    // From the canvas's y-up points to the window's y-down ones.
    QTransform toWindow() const;
    // The window's pixels a shape on the canvas covers.
    QRegion regionOf(const QPainterPath& shape) const;
    // Tells the control what shows: the pixels the layers cover, less the cut-out. Without a
    // compositor the layers are drawn once more where they `changed` (canvas points, y down)
    // into a picture of what they cover; with one that picture is forgotten.
    void applyDrawnRegion(const QRegion& changed);

    FigureSurface& m_surface;
    Compositor& m_compositor;
    FigureWindowControl m_control;
    std::unique_ptr<QBackingStore> m_store; // only while it shows on a screen
    QRegion m_dirty; // window pixels to paint again
    std::vector<QRect> m_dirtyParts; // the same, in the rectangles to show them in
    std::vector<QRegion> m_held; // painted, to be shown when the held flushes end
    std::optional<QPoint> m_heldMove; // the top left corner to move to then
    QPainterPath m_cutOut; // canvas points, y up
    QImage m_coverage; // the layers at one pixel a point, only while no compositor runs and it shows
    QRegion m_covered; // what of it they cover
};

} // namespace nivola::kit
