#pragma once

#include "platform/layer.h"

#include <QRegion>
#include <QSize>
#include <QWindow>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

class QScreen;

namespace nivola::platform {

// A window that a render thread draws into, with OpenGL or painted by the processor: the GUI
// thread owns, shows, hides and moves it, and the render thread asks only whether it can be drawn
// into now and how many pixels it has, which this keeps as thread-safe copies.
class RenderSurface final : public QWindow {
    Q_OBJECT
public:
    // The surface format every render surface and render context of the program uses: OpenGL 3.3
    // core, 8 bits of alpha (a 32-bit visual, so the compositor blends it), no depth or stencil;
    // `vsync` asks for swaps that wait for the display's refresh.
    static QSurfaceFormat format(bool vsync);

    explicit RenderSurface(bool vsync, QScreen* screen = nullptr);
    // A surface no OpenGL draws into: the processor paints its frames and shows them through
    // memory the X server shares. It has a 32-bit visual too.
    static std::unique_ptr<RenderSurface> painted(QScreen* screen = nullptr);

    // Makes it a weather panel: a desk window covering `geometry` (Qt coordinates) that every
    // click passes through. Call once, before it is first shown.
    void makePanel(const QRect& geometry);

    // Any thread: mapped and not hidden, so swaps reach the screen.
    bool exposedNow() const { return m_exposed.load(std::memory_order_acquire); }
    // Any thread: how often the window system has asked for its contents again (it was
    // mapped, or uncovered without a compositor). A drawing that shows only what changed
    // shows everything once this moves.
    unsigned exposuresNow() const { return m_exposures.load(std::memory_order_acquire); }
    // Any thread: the size of its drawable in pixels.
    QSize pixelsNow() const;
    // Any thread: the native window, once made; 0 before.
    std::uint32_t nativeNow() const { return m_native.load(std::memory_order_acquire); }
    // Any thread: device pixels per point.
    float pixelRatioNow() const { return m_ratio.load(std::memory_order_relaxed); }
    // Any thread: shows only `pixels` of the window (origin at the top left), or all of it for
    // none. A compositor then blends only that part each time the screen changes under it.
    void showOnly(const std::optional<QRegion>& pixels);

protected:
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Painted { };
    RenderSurface(Painted, QScreen* screen);
    void notePixels();

    std::atomic<bool> m_exposed = false;
    std::atomic<unsigned> m_exposures = 0;
    std::atomic<int> m_width = 0;
    std::atomic<int> m_height = 0;
    std::atomic<float> m_ratio = 1;
    std::atomic<std::uint32_t> m_native = 0; // the native window, once made
};

} // namespace nivola::platform
