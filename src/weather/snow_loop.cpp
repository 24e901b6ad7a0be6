#include "weather/snow_loop.h"

#include "platform/clock.h"
#include "platform/frame_beat.h"
#include "platform/render_surface.h"
#include "platform/thread_start.h"
#include "weather/frame_pacer.h"
#include "weather/frame_rate.h"
#include "weather/layer.h"
#include "weather/painted_show.h"
#include "weather/panel_context.h"
#include "weather/weather_log.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <algorithm>
#include <chrono>

namespace nivola::weather {

namespace {

// Swaps made back to back at the start to learn whether swaps wait for the display.
constexpr int probedSwaps = 8;
// The above layer's delay is measured up to this and smoothed by this share of each reading.
constexpr double longestAboveDelay = 0.1;
constexpr double aboveDelaySmoothing = 0.2;
// The depth of a window with an alpha channel a compositor blends by.
constexpr int translucentDepth = 32;
// A painted frame waits for the desk's frame its beat woke until this share of a frame after the
// time it is for, then shows without it: a busy GUI thread never holds the weather back longer.
constexpr double deskWaitShare = 0.6;

} // namespace

SnowLoop::SnowLoop(RenderSurface& layer, std::unique_ptr<Falling> fall, Setup setup)
    : m_layer(layer)
    , m_fall(std::move(fall))
    , m_drawsOver(dynamic_cast<DrawingOver*>(m_fall.get()))
    , m_pieces(dynamic_cast<PaintedPieces*>(m_fall.get()))
    , m_split(dynamic_cast<SplitFalling*>(m_fall.get()))
    , m_drags(dynamic_cast<DragFollowing*>(m_fall.get()))
    , m_painting(m_fall->device() ? nullptr : dynamic_cast<PaintedFalling*>(m_fall.get()))
    , m_opaque(setup.opaque)
    , m_screen(setup.screen)
    , m_space(std::move(setup.space))
    , m_refreshRate(setup.refreshRate)
    , m_input(setup.input ? std::move(setup.input) : PointerReader::open())
    , m_presenter(std::move(setup.presenter))
    , m_beat(setup.beat)
{
}

SnowLoop::~SnowLoop()
{
    stop();
}

void SnowLoop::start()
{
    if (m_thread.joinable())
        return;
    m_rate = locked([](Shared& shared, Falling&) { return shared.steadyRate; });
    m_thread = startThread("Snow", [this] { run(); });
}

void SnowLoop::setPaused(bool paused)
{
    {
        std::scoped_lock lock(m_runLock);
        m_paused = paused;
    }
    m_wake.notify_all();
}

void SnowLoop::stop()
{
    {
        std::scoped_lock lock(m_runLock);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void SnowLoop::run()
{
    if (m_painting) {
        runPainted();
        return;
    }
    PanelContext main(m_layer, m_fall->device());
    if (!makeCurrent(main)) {
        qCWarning(lcWeather) << "the render thread has no OpenGL context: nothing is drawn on this screen";
        return;
    }
    FramePacer pacer(m_refreshRate);
    bool probed = false;
    while (const std::optional<double> target = waitForFrame(pacer)) {
        if (!probed && m_layer.exposedNow() && makeCurrent(main)) {
            m_swapsPace = probeSwaps(main.context());
            pacer.setSwapsWait(m_swapsPace);
            probed = true;
        }
        frame(main, *target);
    }
    dropAbove();
    makeCurrent(main);
    m_shows.reset();
    m_fall->releaseFrames();
    m_backdrop.release();
    main.context().doneCurrent();
    m_current = nullptr;
}

std::optional<double> SnowLoop::waitForFrame(FramePacer& pacer)
{
    std::unique_lock lock(m_runLock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_paused; });
        if (m_stopping)
            return std::nullopt;
        const double due = pacer.nextFrame(mediaTime(), m_rate);
        const auto wait = std::chrono::duration<double>(due - mediaTime());
        if (wait.count() <= 0)
            return due;
        // Woken early only to stop or pause.
        if (!m_wake.wait_for(lock, wait, [this] { return m_stopping || m_paused; }))
            return due;
    }
}

bool SnowLoop::probeSwaps(QOpenGLContext& context)
{
    QOpenGLFunctions* gl = context.functions();
    // An opaque layer shows its backdrop from the first swap on.
    const QImage picture = locked([](Shared& shared, Falling&) { return shared.backdrop; });
    std::vector<double> seconds;
    for (int i = 0; i < probedSwaps; ++i) {
        gl->glClearColor(0, 0, 0, 0);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        m_backdrop.drawUnder(picture, m_layer.pixelsNow());
        gl->glFinish();
        const double start = mediaTime();
        context.swapBuffers(&m_layer);
        seconds.push_back(mediaTime() - start);
    }
    const bool waits = FramePacer::swapsWait(seconds, m_refreshRate);
    qCDebug(lcWeather) << "swaps wait for the display:" << waits;
    return waits;
}

bool SnowLoop::makeCurrent(PanelContext& panel)
{
    if (m_current == &panel)
        return true;
    if (!panel.makeCurrent()) {
        m_current = nullptr;
        return false;
    }
    m_current = &panel;
    return true;
}

SnowLoop::Input SnowLoop::readInput(double target)
{
    const double previous = m_lastFrame;
    m_lastFrame = target;
    Input input;
    const std::optional<PointerReading> pointer = m_input->pointer();
    input.cursor = pointer ? cursorAt(pointer->position) : std::nullopt;
    const bool buttonDown = pointer && pointer->leftButtonDown;
    input.dragged = buttonDown && m_drags ? draggedFrame() : std::nullopt;
    const float steadyRate = locked([](Shared& shared, Falling&) { return shared.steadyRate; });
    m_rate = input.dragged ? std::max(m_dragRate, steadyRate) : steadyRate;
    input.step = float(frameStep(previous, target));
    return input;
}

void SnowLoop::frame(PanelContext& main, double target)
{
    const Input input = readInput(target);
    const std::optional<Vec2>& cursor = input.cursor;
    const std::optional<Dragged>& dragged = input.dragged;

    // The buffer set is waited for before the lock is taken; a busy one drops the frame.
    const bool drawing = m_layer.exposedNow() && makeCurrent(main) && m_fall->nextFrame();
    if (drawing) {
        progressed();
        // Where swaps do not pace the loop (a software driver, mostly), a weather that can draws
        // each frame over the one before, which is then shown without a swap so the back buffer
        // keeps it, and the pieces it leaves out are painted into the frame shown. An opaque
        // layer's picture covers the whole frame anyway.
        if (!m_shows) {
            m_shows = FramePresenter::choose(main, m_layer,
                {.swapsPace = m_swapsPace,
                    .drawsOver = m_drawsOver && !m_opaque,
                    .software = !m_swapsPace,
                    .pieces = m_pieces});
        }
    }
    const bool apart = drawing && m_shows->paintsPieces();
    const float scale = m_layer.pixelRatioNow();
    QImage picture;
    {
        std::scoped_lock lock(m_lock);
        if (dragged) {
            const bool delayed = m_shared.aboveLayer && m_shared.aboveDelay > 0;
            const double sample = delayed ? dragged->readAt + m_shared.aboveDelay : target;
            m_drags->track(dragged->window, dragged->frame, dragged->readAt, sample);
        }
        m_fall->update(cursor, input.step);
        if (drawing) {
            picture = m_shared.backdrop;
            if (m_pieces && apart != m_piecesApart) {
                m_pieces->setPiecesApart(apart);
                m_piecesApart = apart;
            }
            m_fall->stage(scale);
        }
    }
    if (drawing) {
        const QSize pixels = m_layer.pixelsNow();
        std::optional<QRegion> changed;
        if (m_drawsOver && m_shows->keepsFrame())
            changed = m_drawsOver->drawOver(pixels);
        else
            m_fall->draw(pixels);
        m_backdrop.drawUnder(picture, pixels);
        m_shows->show({pixels, changed, std::nullopt});
        m_framesDrawn.fetch_add(1, std::memory_order_relaxed);
        progressed();
    }
    // Both panels' frames reach the X server together, so a compositor blends the screen once.
    const bool aboveShown = drawAbove(dragged, scale);
    if (drawing)
        m_shows->flush();
    if (aboveShown)
        m_aboveShows->flush();
}

bool SnowLoop::drawAbove(const std::optional<Dragged>& dragged, float scale)
{
    if (!m_split)
        return false;
    const auto [above, idle] = aboveNow();
    if (above != m_aboveSurface)
        dropAbove();
    if (!above || idle)
        return false;
    if (!m_above) {
        m_aboveSurface = above;
        m_above = std::make_unique<PanelContext>(*above, m_fall->device());
    }
    if (!above->exposedNow() || !makeCurrent(*m_above) || !m_split->nextAboveFrame())
        return false;
    progressed();
    // Drawn over the frame before where the driver shows parts, so only what changed is drawn
    // and shown: from shared memory where it can, in one copy rather than one per part. Its own
    // swaps never wait for the display.
    if (!m_aboveShows)
        m_aboveShows
            = FramePresenter::choose(*m_above, *above, {.drawsOver = true, .software = !m_swapsPace, .shaped = true});
    {
        std::scoped_lock lock(m_lock);
        const bool cleared = m_split->aboveBare();
        m_split->stageAbove(scale);
        m_shared.aboveCleared = cleared;
    }
    const QSize pixels = above->pixelsNow();
    std::optional<QRegion> changed;
    if (m_aboveShows->keepsFrame())
        changed = m_split->drawAboveOver(pixels);
    else
        m_split->drawAbove(pixels);
    m_aboveShows->show({pixels, changed, m_split->aboveArea()});
    progressed();
    noteAboveDelay(dragged);
    return true;
}

SnowLoop::AboveNow SnowLoop::aboveNow()
{
    std::scoped_lock lock(m_lock);
    return {m_shared.aboveLayer, m_split->aboveBare() && m_shared.aboveCleared};
}

void SnowLoop::noteAboveDelay(const std::optional<Dragged>& dragged)
{
    if (!dragged)
        return;
    const double shown = mediaTime();
    if (shown > dragged->readAt) {
        const double delay = std::min(longestAboveDelay, shown - dragged->readAt);
        std::scoped_lock lock(m_lock);
        double& smoothed = m_shared.aboveDelay;
        smoothed = smoothed == 0 ? delay : smoothed + (delay - smoothed) * aboveDelaySmoothing;
    }
}

void SnowLoop::runPainted()
{
    m_mainShow = PaintedShow::open(m_layer, std::move(m_presenter));
    FramePacer pacer(m_refreshRate);
    while (const std::optional<double> target = waitForFrame(pacer))
        paintFrame(*target);
    m_aboveShow.reset();
    m_aboveSurface.reset();
    m_mainShow.reset();
}

void SnowLoop::paintFrame(double target)
{
    // The desk ticks while this frame is painted.
    const bool beaten = m_beat && m_beat->beat(this, target, m_rate);
    const Input input = readInput(target);
    const bool drawing = m_mainShow && m_layer.exposedNow();
    const float scale = m_layer.pixelRatioNow();
    QImage picture;
    {
        std::scoped_lock lock(m_lock);
        if (input.dragged) {
            const bool delayed = m_shared.aboveLayer && m_shared.aboveDelay > 0;
            const double sample = delayed ? input.dragged->readAt + m_shared.aboveDelay : target;
            m_drags->track(input.dragged->window, input.dragged->frame, input.dragged->readAt, sample);
        }
        m_fall->update(input.cursor, input.step);
        if (drawing) {
            picture = m_shared.backdrop;
            m_painting->stagePainted(PaintedFalling::Panel::main, scale);
        }
    }
    bool shown = false;
    if (drawing) {
        shown = m_mainShow->show(
            *m_painting, PaintedFalling::Panel::main, picture.isNull() ? nullptr : &picture, false, std::nullopt);
        if (shown) {
            m_framesDrawn.fetch_add(1, std::memory_order_relaxed);
            progressed();
        } else {
            qCWarning(lcWeather) << "the X server refused a frame: no more weather is drawn on this screen";
            m_mainShow.reset();
        }
    }
    // Both panels' frames reach the X server together, right behind the desk's, so a compositor
    // blends the screen once.
    const bool aboveShown = paintAbove(input.dragged, scale);
    awaitDesk(beaten, target);
    if (shown)
        m_mainShow->flush();
    if (aboveShown)
        m_aboveShow->flush();
}

void SnowLoop::awaitDesk(bool beaten, double target) const
{
    if (beaten)
        m_beat->awaitFollower(target + deskWaitShare / std::max(m_rate, 1.0F));
}

bool SnowLoop::paintAbove(const std::optional<Dragged>& dragged, float scale)
{
    if (!m_split)
        return false;
    const auto [above, idle] = aboveNow();
    if (above != m_aboveSurface) {
        m_aboveShow.reset();
        m_aboveSurface.reset();
    }
    if (!above || idle)
        return false;
    if (!m_aboveSurface) {
        m_aboveSurface = above;
        std::unique_ptr<PartsPresenter> presenter = PartsPresenter::open(above->nativeNow());
        if (presenter && presenter->depth() == translucentDepth)
            m_aboveShow = PaintedShow::open(*above, std::move(presenter));
        else
            qCWarning(lcWeather) << "the panel in front of the windows cannot be shown: it stays empty";
    }
    if (!m_aboveShow || !above->exposedNow())
        return false;
    std::optional<QRegion> area;
    {
        std::scoped_lock lock(m_lock);
        const bool cleared = m_split->aboveBare();
        m_painting->stagePainted(PaintedFalling::Panel::above, scale);
        m_shared.aboveCleared = cleared;
        area = m_split->aboveArea();
    }
    if (!m_aboveShow->show(*m_painting, PaintedFalling::Panel::above, nullptr, true, area)) {
        m_aboveShow.reset();
        return false;
    }
    progressed();
    noteAboveDelay(dragged);
    return true;
}

void SnowLoop::dropAbove()
{
    if (!m_above)
        return;
    // The ring's GL objects belong to the panel's context. Should it not become current, none
    // is, and the ring only forgets them: they go with the context.
    if (!makeCurrent(*m_above))
        m_above->context().doneCurrent();
    m_split->releaseAboveFrames();
    m_aboveShows.reset();
    m_above.reset();
    m_current = nullptr;
    m_aboveSurface.reset();
}

std::optional<Vec2> SnowLoop::cursorAt(QPoint root) const
{
    const QPointF global = m_space.toGlobal(m_space.fromNative(QPointF(root)));
    if (!m_screen.contains(global))
        return std::nullopt;
    return Vec2{float(global.x() - m_screen.x()), float(global.y() - m_screen.y())};
}

std::optional<SnowLoop::Dragged> SnowLoop::draggedFrame()
{
    const std::optional<std::uint32_t> window = locked([](Shared& shared, Falling&) { return shared.draggedWindow; });
    if (!window)
        return std::nullopt;
    const double readAt = mediaTime();
    const std::optional<QRect> root = m_input->windowFrame(*window);
    if (!root)
        return std::nullopt;
    const QRectF global = m_space.toGlobal(m_space.fromNative(QRectF(*root)));
    return Dragged{*window, global.translated(-m_screen.x(), -m_screen.y()), readAt};
}

} // namespace nivola::weather
