#include "platform/figure_window_control.h"

#include "platform/clock.h"
#include "platform/compositor.h"
#include "platform/desk_window.h"
#include "platform/layer.h"
#include "platform/log.h"
#include "platform/window_levels.h"

#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <algorithm>
#include <atomic>

namespace nivola::platform {

namespace {

void sayOnceFiguresAreCutOut()
{
    static std::atomic<bool> said = false;
    if (!said.exchange(true))
        qCInfo(lcPlatform) << "no compositor blends the figures: they show only where they draw, without soft edges";
}

} // namespace

FigureWindowControl::FigureWindowControl(QWindow& window, WindowLevels& levels, Compositor& compositor, Clock& clock)
    : m_window(window)
    , m_levels(levels)
    , m_compositor(&compositor)
    , m_fade(clock, [this](double opacity) { setOpacity(opacity); })
{
    makeDeskWindow(m_window);
    m_window.installEventFilter(this);
    connect(m_compositor, &Compositor::activeChanged, this, &FigureWindowControl::applyRegions);
    // The regions are in points: on a screen of another pixel ratio they cover other pixels.
    connect(&m_window, &QWindow::screenChanged, this, &FigureWindowControl::applyRegions);
    applyRegions();
}

FigureWindowControl::~FigureWindowControl() = default;

void FigureWindowControl::setLevel(int level)
{
    m_levels.setLevel(m_window, level);
}

void FigureWindowControl::raise()
{
    m_levels.raise(m_window);
}

void FigureWindowControl::setInputRegion(const QRegion& region)
{
    m_input = region;
    applyRegions();
}

void FigureWindowControl::setDrawnRegion(const QRegion& region)
{
    m_drawn = region;
    applyRegions();
}

void FigureWindowControl::fadeTo(double target, double seconds)
{
    m_fade.start(m_opacity, std::clamp(target, 0.0, 1.0), seconds);
    applyRegions(); // a figure on its way out takes no pointer from now on
}

bool FigureWindowControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::Expose && m_window.isExposed() && !m_exposed) {
        // Shown, the window has the whole of itself as input again, whatever it was given before:
        // the regions are given anew.
        m_exposed = true;
        m_appliedInput.reset();
        m_appliedVisible.reset();
        applyRegions();
    } else if (watched == &m_window && event->type() == QEvent::Hide) {
        m_exposed = false;
    }
    if (watched == &m_window && event->type() == QEvent::PlatformSurface) {
        // A new native window has the whole window as input and shape, whatever its last one had.
        m_appliedInput.reset();
        m_appliedVisible.reset();
        if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated)
            applyRegions();
    }
    return QObject::eventFilter(watched, event);
}

void FigureWindowControl::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    const bool wasShown = m_opacity > 0;
    m_opacity = opacity;
    m_window.setOpacity(opacity);
    if ((opacity > 0) != wasShown)
        applyRegions();
}

void FigureWindowControl::applyRegions()
{
    if (!m_window.handle())
        return; // the new native window will have them
    const qreal ratio = m_window.devicePixelRatio();
    const bool rescaled = ratio != m_appliedRatio;
    m_appliedRatio = ratio;

    const QRegion input = m_fade.target() > 0 ? m_input : QRegion();
    if (rescaled || m_appliedInput != input) {
        nivola::platform::setInputRegion(m_window, input);
        m_appliedInput = input;
    }
    // Without a compositor the window's opacity does nothing: a faded-out figure is cut away.
    std::optional<QRegion> visible;
    if (m_compositor && !m_compositor->active()) {
        sayOnceFiguresAreCutOut();
        visible = m_opacity > 0 ? m_drawn : QRegion();
    }
    if ((rescaled && visible) || m_appliedVisible != visible) {
        setVisibleRegion(m_window, visible);
        m_appliedVisible = visible;
    }
}

} // namespace nivola::platform
