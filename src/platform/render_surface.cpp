/*
 * Publishes a window's state from the GUI thread, where Qt delivers expose and resize events, to a
 * render thread. Both events and makePanel() go through notePixels(), which stores the native id,
 * ratio and pixel size in atomics; the render thread's calls read those copies instead of asking
 * QWindow. The constructors set the format because it takes effect when the native window is
 * created.
 */
#include "platform/render_surface.h"

#include "platform/desk_window.h"
#include "platform/layer.h"

#include <QExposeEvent>
#include <QRegion>
#include <QResizeEvent>
#include <cmath>

namespace nivola::platform {

namespace {

constexpr int majorVersion = 3;
constexpr int minorVersion = 3;
constexpr int alphaBits = 8;

} // namespace

QSurfaceFormat RenderSurface::format(bool vsync)
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setVersion(majorVersion, minorVersion);
    format.setAlphaBufferSize(alphaBits);
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSwapInterval(vsync ? 1 : 0);
    return format;
}

RenderSurface::RenderSurface(bool vsync, QScreen* screen)
    : QWindow(screen)
{
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(format(vsync));
}

RenderSurface::RenderSurface(Painted, QScreen* screen)
    : QWindow(screen)
{
    setSurfaceType(QSurface::RasterSurface);
    QSurfaceFormat format;
    format.setAlphaBufferSize(alphaBits);
    setFormat(format);
}

std::unique_ptr<RenderSurface> RenderSurface::painted(QScreen* screen)
{
    // std::make_unique cannot reach the private constructor.
    return std::unique_ptr<RenderSurface>(new RenderSurface(Painted{}, screen));
}

void RenderSurface::makePanel(const QRect& geometry)
{
    makeDeskWindow(*this);
    setGeometry(geometry);
    create();
    // An empty input region: every click passes through to what lies below.
    setInputRegion(*this, QRegion());
    // After create(), so the native id is there to publish before any event arrives.
    notePixels();
}

QSize RenderSurface::pixelsNow() const
{
    return {m_width.load(std::memory_order_relaxed), m_height.load(std::memory_order_relaxed)};
}

void RenderSurface::exposeEvent(QExposeEvent* event)
{
    notePixels();
    // Size and count are stored before the flag: a thread that sees this exposure's flag also sees
    // them. Hiding brings an expose event too, so the count moves then as well.
    m_exposures.fetch_add(1, std::memory_order_release);
    m_exposed.store(isExposed(), std::memory_order_release);
    QWindow::exposeEvent(event);
}

void RenderSurface::resizeEvent(QResizeEvent* event)
{
    notePixels();
    QWindow::resizeEvent(event);
}

void RenderSurface::showOnly(const std::optional<QRegion>& pixels)
{
    setVisiblePixels(m_native.load(std::memory_order_acquire), pixels);
}

void RenderSurface::notePixels()
{
    // winId() would create the native window if there were none yet.
    if (handle())
        m_native.store(std::uint32_t(winId()), std::memory_order_release);
    const qreal ratio = devicePixelRatio();
    m_ratio.store(float(ratio), std::memory_order_relaxed);
    // Rounded to whole pixels: 1003 points at a ratio of 1.5 are 1504.5, stored as 1505.
    m_width.store(int(std::lround(width() * ratio)), std::memory_order_relaxed);
    m_height.store(int(std::lround(height() * ratio)), std::memory_order_relaxed);
}

} // namespace nivola::platform
