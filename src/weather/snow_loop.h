#pragma once

#include "platform/coordinate_space.h"
#include "platform/parts_presenter.h"
#include "platform/pointer_reader.h"
#include "weather/backdrop.h"
#include "weather/falling.h"
#include "weather/frame_presenter.h"
#include "weather/layer.h"

#include <QImage>
#include <QRectF>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QOpenGLContext;

namespace nivola::platform {
class FrameBeat;
class RenderSurface;
} // namespace nivola::platform

namespace nivola::weather {

class FramePacer;
class PaintedShow;
class PanelContext;

// One screen's render loop: a thread of its own, named "Snow", that advances the screen's
// weather and draws it once a frame, at the steady rate (or the drag rate while a window is
// dragged), into the main layer and, for a weather split across two panels, the above layer. It
// knows the weather only as a Falling.
//
// Everything both threads touch lives in `Shared` and in the Falling, and is read and written
// only under the loop's lock, through locked(). The render thread holds the lock only to copy
// what a frame needs: it never waits for the GPU or swaps with it held, so the main thread never
// waits on the GPU either.
class SnowLoop final {
public:
    struct Shared {
        // The above panel's surface, while the weather is split across two panels. Main thread.
        std::shared_ptr<RenderSurface> aboveLayer;
        // The above layer shows nothing. Both threads.
        bool aboveCleared = true;
        // The window the user drags (ListedWindow::id). Main-thread tick.
        std::optional<std::uint32_t> draggedWindow;
        // Frames a second while nothing is dragged. Main thread.
        float steadyRate = 60;
        // Smoothed delay from reading a dragged window's frame to that frame on the above layer.
        double aboveDelay = 0;
        // Where no compositor blends the main layer: the desktop's picture under the screen
        // (Format_RGB32), drawn under the weather, which makes the layer opaque. Null on a
        // translucent layer. Main thread.
        QImage backdrop;
    };

    struct Setup {
        QRectF screen; // the display's frame: global coordinates, points, y up
        CoordinateSpace space{{}}; // the screens, to place the pointer and dragged windows
        float refreshRate = 0; // the display's highest rate; 0 when it reports none
        std::unique_ptr<PointerReader> input; // used by the render thread alone
        // The layer shows Shared::backdrop under the weather and is opaque: its frames are swapped
        // whole.
        bool opaque = false;
        // For a weather the processor paints (its device is null): shows the layer's frames.
        std::unique_ptr<PartsPresenter> presenter = nullptr;
        // For a painted weather: what the desk's frames follow, which outlives the loop. Each
        // frame beats it and is shown once the desk's frame it woke has been sent (or a little
        // later at most), so a compositor blends both in one paint.
        FrameBeat* beat = nullptr;
    };

    // A loop drawing `fall` into `layer`, which must outlive it. Main thread.
    SnowLoop(RenderSurface& layer, std::unique_ptr<Falling> fall, Setup setup);
    SnowLoop(const SnowLoop&) = delete;
    SnowLoop& operator=(const SnowLoop&) = delete;
    // Ends the thread and waits for it, so the weather and the layer can go after it.
    ~SnowLoop();

    // Frames a second while a window is dragged. Main thread, before start().
    float dragRate() const { return m_dragRate; }
    void setDragRate(float rate) { m_dragRate = rate; }

    // Starts the thread. Main thread, once.
    void start();
    // Stops drawing for now, or goes on. Main thread.
    void setPaused(bool paused);
    // Ends the thread for good and waits for it. Main thread.
    void stop();

    // Calls `fn(shared, fall)` under the lock and returns what it returns.
    template <typename Fn>
    decltype(auto) locked(Fn&& fn)
    {
        std::scoped_lock lock(m_lock);
        return fn(m_shared, *m_fall);
    }

    // Frames drawn and shown on the main layer since the start. Any thread.
    std::uint64_t framesDrawn() const { return m_framesDrawn.load(std::memory_order_relaxed); }
    // Grows with every step the render thread takes towards the screen: a buffer set the GPU has
    // finished with, a frame shown. Dropped frames do not move it; it stands still only while
    // the thread gets nowhere at all. Any thread.
    std::uint64_t progress() const { return m_progress.load(std::memory_order_relaxed); }

private:
    struct Dragged {
        std::uint32_t window = 0;
        QRectF frame; // panel coordinates
        double readAt = 0; // media time it was read
    };

    void run();
    // The loop of a weather the processor paints: no OpenGL at all.
    void runPainted();
    void paintFrame(double target);
    // Before a painted frame is shown: the desk's frame the beat woke has been sent, or the wait
    // is given up on.
    void awaitDesk(bool beaten, double target) const;
    // Paints the above panel's frame; true when it was shown, to be flushed.
    bool paintAbove(const std::optional<Dragged>& dragged, float scale);
    // The pointer and the dragged window for the frame at `target`, setting the rate to go on at.
    struct Input {
        std::optional<Vec2> cursor;
        std::optional<Dragged> dragged;
        float step = 0; // seconds since the frame before
    };
    Input readInput(double target);
    // The above panel's surface as the GUI thread last handed it, and whether it has nothing to
    // show that it has not cleared already.
    struct AboveNow {
        std::shared_ptr<RenderSurface> surface;
        bool idle = true;
    };
    AboveNow aboveNow();
    // Notes how long the dragged window's frame took to reach the above panel.
    void noteAboveDelay(const std::optional<Dragged>& dragged);
    std::optional<double> waitForFrame(FramePacer& pacer);
    void frame(PanelContext& main, double target);
    // Draws the above panel's frame; true when it was shown, to be flushed.
    bool drawAbove(const std::optional<Dragged>& dragged, float scale);
    // Releases the above panel's ring and context and lets go of its surface.
    void dropAbove();
    bool probeSwaps(QOpenGLContext& context);
    bool makeCurrent(PanelContext& panel);
    std::optional<Vec2> cursorAt(QPoint root) const;
    std::optional<Dragged> draggedFrame();
    void progressed() { m_progress.fetch_add(1, std::memory_order_relaxed); }

    RenderSurface& m_layer;
    std::unique_ptr<Falling> m_fall;
    // What the weather can do beyond every weather, asked once; null where it cannot.
    DrawingOver* const m_drawsOver;
    PaintedPieces* const m_pieces;
    SplitFalling* const m_split;
    DragFollowing* const m_drags;
    PaintedFalling* const m_painting; // for a weather without a device
    const bool m_opaque;
    const QRectF m_screen;
    const CoordinateSpace m_space;
    const float m_refreshRate;
    std::unique_ptr<PointerReader> m_input;
    float m_dragRate = 0;

    std::mutex m_lock; // guards m_shared and every call into m_fall
    Shared m_shared;

    // The render thread's own.
    double m_lastFrame = 0; // the time the previous frame was for
    float m_rate = 60;
    bool m_swapsPace = false; // swaps wait for the display: every main frame is swapped
    PanelContext* m_current = nullptr; // the panel whose context is current
    // The above panel it draws into, kept until its context has gone.
    std::shared_ptr<RenderSurface> m_aboveSurface;
    std::unique_ptr<PanelContext> m_above;
    Backdrop m_backdrop;
    // How each panel's frames are shown, chosen on its first frame drawn.
    std::unique_ptr<FramePresenter> m_shows;
    std::unique_ptr<FramePresenter> m_aboveShows;
    bool m_piecesApart = false; // as the weather was last told
    // A painted weather's panels.
    std::unique_ptr<PartsPresenter> m_presenter; // until its thread starts
    std::unique_ptr<PaintedShow> m_mainShow;
    std::unique_ptr<PaintedShow> m_aboveShow;
    FrameBeat* const m_beat;

    // Running, pausing and stopping.
    std::mutex m_runLock;
    std::condition_variable m_wake;
    bool m_paused = false;
    bool m_stopping = false;
    std::thread m_thread;
    std::atomic<std::uint64_t> m_framesDrawn = 0;
    std::atomic<std::uint64_t> m_progress = 0;
};

} // namespace nivola::weather
