#include "kit/figure/figure_window.h"

#include "kit/figure/coverage_region.h"
#include "kit/figure/held_flushes.h"
#include "kit/layer.h"
#include "platform/compositor.h"
#include "platform/coordinate_space.h"

#include <QBackingStore>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace nivola::kit {

namespace {

// Without a compositor a pixel shows whole or not at all: those at least half covered show.
constexpr int shownAlpha = 128;

} // namespace

FigureWindow::FigureWindow(FigureSurface& surface, const Services& services, int level)
    : m_surface(surface)
    , m_compositor(services.compositor)
    , m_control(*this, services.levels, services.compositor, services.clock)
{
    setSurfaceType(QSurface::RasterSurface);
    m_control.setLevel(level);
    connect(&m_compositor, &Compositor::activeChanged, this,
        [this] { applyDrawnRegion(QRegion(0, 0, width(), height())); });
}

FigureWindow::~FigureWindow() = default;

void FigureWindow::setLevel(int level)
{
    m_control.setLevel(level);
}

void FigureWindow::raise()
{
    m_control.raise();
}

void FigureWindow::commit()
{
    const QSizeF canvas = m_surface.size();
    const QSize size(std::max(1, int(std::ceil(canvas.width()))), std::max(1, int(std::ceil(canvas.height()))));
    QRegion changed;
    if (size != this->size()) {
        // A new size repaints the whole window anyway.
        m_surface.takeChanges();
        resize(size);
        changed = QRegion(0, 0, size.width(), size.height());
        update(changed);
    } else if (m_surface.hasChanges()) {
        changed = m_surface.takeChanges();
        if (!changed.isEmpty())
            update(changed, m_surface.changedParts());
    } else {
        return;
    }
    applyDrawnRegion(changed);
    // Painted now, not at the platform's next frame: the move that mostly follows a commit then
    // reaches the window system with its pixels (or, while flushes are held, just ahead of them),
    // and a compositor blends both in one pass instead of one for the move and one for the paint.
    if (!m_dirty.isEmpty() && isExposed() && handle())
        paint({});
}

void FigureWindow::moveTo(QPointF origin, const CoordinateSpace& space)
{
    const QRectF frame = space.fromGlobal(QRectF(origin, QSizeF(size())));
    const QPoint topLeft = frame.topLeft().toPoint();
    HeldFlushes* held = HeldFlushes::current();
    if (held && onScreen() && onScreen(QRect(topLeft, size()))) {
        // Nothing to let go or paint again: the move waits for the pixels.
        m_heldMove = topLeft;
        held->hold(*this);
        return;
    }
    m_heldMove.reset();
    if (topLeft == position())
        return;
    const bool wasOnScreen = onScreen();
    setPosition(topLeft);
    if (wasOnScreen == onScreen())
        return;
    if (wasOnScreen) {
        letPixelsGo();
    } else {
        // Back on a screen: all of it is painted again before anyone sees it.
        applyDrawnRegion(QRegion(0, 0, width(), height()));
        if (isExposed())
            paint({});
    }
}

void FigureWindow::setInputShape(const QPainterPath& shape)
{
    setInputRegion(regionOf(shape));
}

void FigureWindow::setInputRegion(const QRegion& region)
{
    m_control.setInputRegion(region);
}

void FigureWindow::setCutOut(const QPainterPath& cutOut)
{
    if (cutOut == m_cutOut)
        return;
    const QRectF changed = toWindow().mapRect(m_cutOut.boundingRect().united(cutOut.boundingRect()));
    m_cutOut = cutOut;
    // Antialiased edges reach into the next pixel.
    update(changed.toAlignedRect().adjusted(-1, -1, 1, 1));
    applyDrawnRegion({});
}

void FigureWindow::fadeTo(double target, double seconds)
{
    m_control.fadeTo(target, seconds);
}

bool FigureWindow::event(QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest) {
        // The platform window may be gone when the application ends.
        if (handle() && !m_dirty.isEmpty())
            paint({});
        return true;
    }
    return QWindow::event(event);
}

void FigureWindow::exposeEvent(QExposeEvent* /*event*/)
{
    if (!isExposed())
        return;
    const QRegion whole(0, 0, width(), height());
    m_dirty = whole;
    m_dirtyParts.clear();
    paint(whole);
}

void FigureWindow::showEvent(QShowEvent* event)
{
    QWindow::showEvent(event);
    // What its layers cover was not kept while it was hidden.
    applyDrawnRegion(QRegion(0, 0, width(), height()));
}

void FigureWindow::hideEvent(QHideEvent* event)
{
    QWindow::hideEvent(event);
    letPixelsGo();
}

bool FigureWindow::onScreen() const
{
    return onScreen(geometry());
}

bool FigureWindow::onScreen(const QRect& frame) const
{
    if (!isVisible())
        return false;
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(
        screens.begin(), screens.end(), [&](const QScreen* screen) { return screen->geometry().intersects(frame); });
}

void FigureWindow::update(const QRegion& region, const std::vector<QRect>& parts)
{
    m_dirty += region;
    if (parts.empty())
        m_dirtyParts.insert(m_dirtyParts.end(), region.begin(), region.end());
    else
        m_dirtyParts.insert(m_dirtyParts.end(), parts.begin(), parts.end());
    requestUpdate();
}

void FigureWindow::paint(const QRegion& shown)
{
    if (!onScreen()) {
        letPixelsGo();
        return;
    }
    if (!m_store) {
        m_store = std::make_unique<QBackingStore>(this);
        m_dirty = QRegion(0, 0, width(), height());
        m_dirtyParts.clear();
    }
    const QRegion painting = m_dirty;
    const std::vector<QRect> parts = std::exchange(m_dirtyParts, {});
    m_dirty = QRegion();
    if (!painting.isEmpty()) {
        m_store->resize(size());
        m_store->beginPaint(painting);
        QPainter painter(m_store->paintDevice());
        m_surface.paint(painter, painting);
        if (!m_cutOut.isEmpty()) {
            painter.setClipRegion(painting);
            painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(toWindow().map(m_cutOut), Qt::black);
        }
        painter.end();
        m_store->endPaint();
    }
    // Each part the window system is handed is a copy and a change the compositor takes on its
    // own: the fewer the better.
    if (shown.isEmpty() && !parts.empty() && std::ssize(parts) < painting.rectCount()) {
        for (const QRect& part : parts)
            flush(QRegion(part) & painting);
    } else {
        flush(shown + painting);
    }
}

void FigureWindow::flush(const QRegion& part)
{
    HeldFlushes* held = HeldFlushes::current();
    if (!held) {
        m_store->flush(part);
        return;
    }
    held->hold(*this);
    m_held.push_back(part);
}

void FigureWindow::showHeld()
{
    if (const std::optional<QPoint> move = std::exchange(m_heldMove, std::nullopt); move && *move != position())
        setPosition(*move);
    const std::vector<QRegion> parts = std::exchange(m_held, {});
    if (!m_store || !handle())
        return;
    for (const QRegion& part : parts)
        m_store->flush(part);
}

void FigureWindow::letPixelsGo()
{
    // Painted whole again once it shows.
    m_store.reset();
    m_dirty = QRegion();
    m_dirtyParts.clear();
    m_coverage = QImage();
    m_covered = QRegion();
}

QTransform FigureWindow::toWindow() const
{
    return {1, 0, 0, -1, 0, m_surface.size().height()};
}

QRegion FigureWindow::regionOf(const QPainterPath& shape) const
{
    return shapeRegion(toWindow().map(shape));
}

void FigureWindow::applyDrawnRegion(const QRegion& changed)
{
    if (m_compositor.active()) {
        // Read only without one; made whole again when it goes.
        m_coverage = QImage();
        m_covered = QRegion();
        return;
    }
    if (!onScreen()) {
        // Read again once it shows.
        m_coverage = QImage();
        m_covered = QRegion();
        return;
    }
    const QRect canvas(QPoint(0, 0), size());
    QRegion redraw = changed & canvas;
    if (m_coverage.size() != canvas.size()) {
        m_coverage = QImage(canvas.size(), QImage::Format_ARGB32_Premultiplied);
        m_covered = QRegion();
        redraw = canvas;
    }
    if (!redraw.isEmpty()) {
        QPainter painter(&m_coverage);
        m_surface.paint(painter, redraw);
        painter.end();
        // Only what was drawn again is read again, and nothing shows outside the drawn area.
        const QRect drawn = m_surface.drawnArea().boundingRect();
        m_covered -= redraw;
        for (const QRect& rect : redraw)
            m_covered += coverageRegion(m_coverage, rect & drawn, shownAlpha);
    }
    QRegion drawn = m_covered;
    if (!m_cutOut.isEmpty())
        drawn -= regionOf(m_cutOut);
    m_control.setDrawnRegion(drawn);
}

} // namespace nivola::kit
