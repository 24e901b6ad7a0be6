/*
 * Builds the panels and render loop of one screen's weather and steers them from the GUI thread.
 * The weather object is made first and then moved into the loop; the pointers to its extra
 * abilities still point at it there, so calls through them go under the loop's lock. Settings
 * travel the same way, while stacking, showing and hiding act directly on the panels. Delayed
 * placement steps carry a turn number and do nothing once a later placement or the stop has raised
 * it.
 */
#include "weather/snow_screen.h"

#include "platform/clock.h"
#include "platform/random.h"
#include "platform/render_surface.h"
#include "platform/window_levels.h"
#include "weather/blossom.h"
#include "weather/frame_rate.h"
#include "weather/glow.h"
#include "weather/layer.h"
#include "weather/rainfall.h"
#include "weather/snow_watcher.h"
#include "weather/snowfall.h"
#include "weather/stars.h"
#include "weather/weather_levels.h"
#include "weather/weather_log.h"

#include <QScreen>
#include <QThread>

namespace nivola::weather {

namespace {

// The steps of a placement: the above layer takes the window-top snow this long after the call,
// and the main panel moves this long after that.
constexpr double placementStep = 0.1;

// Width and height come from the panel's geometry; `frame` is the spot's own rectangle and only
// tells the watcher which screen's snow is meant.
struct FallingSetup {
    float width = 0;
    float height = 0;
    bool reduceMotion = false;
    // May be null, and only snow looks at it.
    SnowWatcher* watcher = nullptr;
    QRectF frame;
};

// Snow drawn by `renderer`, or painted by the processor without one.
std::unique_ptr<Falling> makeSnowfall(const SnowRenderer* renderer, const FallingSetup& setup)
{
    auto field = std::make_unique<SnowField>(setup.reduceMotion, setup.width, setup.height, Random::fromSystem());
    // The callbacks keep the bare watcher pointer, so the watcher must outlive the weather. The
    // frame is copied, as `setup` is gone by the time they run.
    if (SnowWatcher* watcher = setup.watcher) {
        const QRectF frame = setup.frame;
        field->setGather([watcher, frame](float area, Vec2 point, Vec2 velocity) {
            return watcher->gather(area, point, velocity, frame);
        });
        field->setPlough([watcher, frame](float groundDepth) { return watcher->plough(groundDepth, frame); });
        field->setBursts([watcher, frame] { return watcher->takeBursts(frame); });
    }
    if (!renderer)
        return std::make_unique<Snowfall>(std::move(field));
    return std::make_unique<Snowfall>(std::move(field), *renderer);
}

// The shared renderer a weather is drawn by, made now; none where it is painted.
template <typename Renderer>
const Renderer* drawnBy(Renderer* (*shared)(), bool painted)
{
    // The shared renderer is made on first use, so with `painted` it is not even asked for and no
    // OpenGL programs are built on this account.
    return painted ? nullptr : shared();
}

// A weather of `field` drawn by `renderer`, or painted by the processor without one.
template <typename Weather, typename Field, typename Renderer>
std::unique_ptr<Falling> makeWeather(std::unique_ptr<Field> field, const Renderer* renderer)
{
    if (!renderer)
        return std::make_unique<Weather>(std::move(field));
    return std::make_unique<Weather>(std::move(field), *renderer);
}

// The weather of a screen, drawn by its renderer, or painted by the processor with `painted`;
// nothing when its renderer cannot be made.
std::unique_ptr<Falling> makeFalling(
    ScreenWeather weather, const SnowScreen::Services& services, const FallingSetup& setup, bool painted)
{
    // In each case a null renderer has two meanings, which `renderer || painted` tells apart. With
    // `painted` true, null is expected and the weather is made without a renderer; with `painted`
    // false, null means that OpenGL cannot draw it, and nothing is made.
    switch (weather) {
    case ScreenWeather::snow:
        if (const SnowRenderer* renderer = drawnBy(services.snowRenderer, painted); renderer || painted)
            return makeSnowfall(renderer, setup);
        return nullptr;
    case ScreenWeather::rain:
        if (const RainRenderer* renderer = drawnBy(services.rainRenderer, painted); renderer || painted) {
            // The field's fourth argument is 1 here, against 0 in makeStrike(), whose rain holds
            // no drops.
            return makeWeather<Rainfall>(
                std::make_unique<RainField>(setup.reduceMotion, setup.width, setup.height, 1.0F, Random::fromSystem()),
                renderer);
        }
        return nullptr;
    case ScreenWeather::sakura:
    case ScreenWeather::leaves:
        if (const SakuraRenderer* renderer = drawnBy(services.sakuraRenderer, painted); renderer || painted) {
            // Petals and leaves share one field type and one renderer; only the kind differs.
            const SakuraField::Kind kind
                = weather == ScreenWeather::leaves ? SakuraField::Kind::leaves : SakuraField::Kind::petals;
            return makeWeather<Blossom>(std::make_unique<SakuraField>(
                                            kind, setup.reduceMotion, setup.width, setup.height, Random::fromSystem()),
                renderer);
        }
        return nullptr;
    case ScreenWeather::fireflies:
        if (const FireflyRenderer* renderer = drawnBy(services.fireflyRenderer, painted); renderer || painted) {
            auto field
                = std::make_unique<FireflyField>(setup.reduceMotion, setup.width, setup.height, Random::fromSystem());
            // Nothing else holds the field yet, so this needs no lock.
            field->fitFlies();
            return makeWeather<Glow>(std::move(field), renderer);
        }
        return nullptr;
    case ScreenWeather::starfall:
        if (const StarfallRenderer* renderer = drawnBy(services.starfallRenderer, painted); renderer || painted) {
            return makeWeather<Stars>(
                std::make_unique<StarfallField>(setup.reduceMotion, setup.width, setup.height, Random::fromSystem()),
                renderer);
        }
        return nullptr;
    }
    return nullptr;
}

// Our panels are Qt windows of the GUI thread; a render thread may hold the last reference to
// an above panel for a moment, and then hands its deletion back.
std::shared_ptr<RenderSurface> sharedPanel(std::unique_ptr<RenderSurface> panel)
{
    // The deleter runs on whichever thread drops the last reference. deleteLater() leaves the
    // deletion to the event loop of the thread the surface belongs to.
    return {panel.release(), [](RenderSurface* surface) {
                if (QThread::currentThread() == surface->thread())
                    delete surface;
                else
                    surface->deleteLater();
            }};
}

} // namespace

// `made` owns each piece as soon as it is stored, so an early return frees what was built so far.
// No panel is shown before the weather is known to exist.
std::unique_ptr<SnowScreen> SnowScreen::make(const ScreenSpot& spot, ScreenWeather weather, SnowWatcher* watcher,
    bool behind, bool above, const Services& services, const QImage& backdrop)
{
    if (!spot.screen)
        return nullptr;
    auto made = std::unique_ptr<SnowScreen>(new SnowScreen(*spot.screen, services));
    SnowScreen& s = *made;
    // Must be set before makePaintedPanel(), which insists on an alpha channel only for a panel
    // that is not opaque.
    s.m_opaque = !backdrop.isNull();
    const FallingSetup setup{
        float(s.m_geometry.width()), float(s.m_geometry.height()), services.reduceMotion, watcher, spot.frame};
    std::unique_ptr<PartsPresenter> presenter;
    // When painting turns out to be impossible, the presenter stays null and `m_painted` false,
    // and the steps below go on with OpenGL.
    if (services.paintWeather)
        presenter = s.makePaintedPanel();
    std::unique_ptr<Falling> fall = makeFalling(weather, services, setup, s.m_painted);
    if (!fall)
        return nullptr;
    const auto fastest = float(spot.fastest);
    // Taken before `fall` is moved into the loop: the move hands over ownership but leaves the
    // object where it is, so the pointers stay good as long as the loop keeps it. A weather
    // without an ability gives null.
    s.m_split = dynamic_cast<SplitFalling*>(fall.get());
    s.m_snow = dynamic_cast<SnowSwitches*>(fall.get());
    s.m_rain = dynamic_cast<RainSwitches*>(fall.get());
    const bool split = above && !s.m_opaque && s.m_split;

    // A painted weather already has its main panel from makePaintedPanel().
    if (!s.m_painted)
        s.m_window = s.makePanel(true);
    s.m_loop = std::make_unique<SnowLoop>(*s.m_window, std::move(fall),
        SnowLoop::Setup{spot.frame, CoordinateSpace::current(), fastest, PointerReader::open(), s.m_opaque,
            std::move(presenter), services.beat});
    // The rates, the level and the backdrop are set between making the loop and starting it, so
    // its first frame already finds them.
    s.setSteadyRate(steadyFrameRate(fastest));
    s.m_loop->setDragRate(dragFrameRate(fastest));

    // An opaque panel in front of the windows would hide them.
    s.setMainLevel(behind || s.m_opaque ? weatherLevel::behind : weatherLevel::front);
    if (s.m_opaque)
        s.useBackdrop(backdrop);
    s.showPanel(*s.m_window);
    s.m_loop->start();

    // The loop runs by now, so the above panel is handed over under its lock.
    if (split)
        s.useAbove(s.makeAbove());
    return made;
}

// Unlike make(), this gives the loop no pointer reader and no beat, and leaves `m_split` and
// `m_snow` null, so the calls meant for those abilities pass it by.
std::unique_ptr<SnowScreen> SnowScreen::makeStrike(const ScreenSpot& spot, const Services& services)
{
    if (!spot.screen)
        return nullptr;
    auto made = std::unique_ptr<SnowScreen>(new SnowScreen(*spot.screen, services));
    SnowScreen& s = *made;
    std::unique_ptr<PartsPresenter> presenter;
    if (services.paintWeather)
        presenter = s.makePaintedPanel();
    // Null is a failure only when the weather is not painted, as in makeFalling().
    const RainRenderer* renderer = s.m_painted ? nullptr : services.rainRenderer();
    if (!s.m_painted && !renderer)
        return nullptr;
    auto field = std::make_unique<RainField>(
        services.reduceMotion, float(s.m_geometry.width()), float(s.m_geometry.height()), 0.0F, Random::fromSystem());
    // The field must not strike by itself; strike() brings the lightning.
    field->setLightning(false);
    auto fall = renderer ? std::make_unique<Rainfall>(std::move(field), *renderer)
                         : std::make_unique<Rainfall>(std::move(field));
    // Set before the move below, which empties `fall`.
    s.m_rain = fall.get();
    const auto fastest = float(spot.fastest);
    if (!s.m_painted)
        s.m_window = s.makePanel(true);
    s.m_loop = std::make_unique<SnowLoop>(*s.m_window, std::move(fall),
        SnowLoop::Setup{spot.frame, CoordinateSpace::current(), fastest, nullptr, false, std::move(presenter)});
    s.setSteadyRate(steadyFrameRate(fastest));
    // Noted as well as applied, because setLifted() decides by `m_mainLevel` whether the main
    // panel has to move.
    s.m_mainLevel = weatherLevel::strike;
    s.m_levels.setLevel(*s.m_window, s.m_mainLevel);
    s.showPanel(*s.m_window);
    s.m_loop->start();
    return made;
}

// The geometry is read once, here; the panels are made with it and refit() returns them to it.
SnowScreen::SnowScreen(QScreen& screen, const Services& services)
    : m_screen(&screen)
    , m_levels(services.levels)
    , m_clock(services.clock)
    , m_geometry(screen.geometry())
    , m_shownAt(services.clock.now())
{
}

SnowScreen::~SnowScreen()
{
    // Does nothing when the screen was stopped before, or when make() gave up before there was a
    // loop.
    stop();
}

// `vsync` matters only for an OpenGL panel; a painted one takes no notice of it.
std::unique_ptr<RenderSurface> SnowScreen::makePanel(bool vsync) const
{
    // The above panel's swaps would wait for a second refresh in the same frame: only the main
    // panel's wait.
    auto panel
        = m_painted ? RenderSurface::painted(m_screen.data()) : std::make_unique<RenderSurface>(vsync, m_screen.data());
    panel->makePanel(m_geometry);
    return panel;
}

// `m_painted` and `m_window` change only on success. On failure the local panel goes away on
// return, and the caller can still choose OpenGL.
std::unique_ptr<PartsPresenter> SnowScreen::makePaintedPanel()
{
    // A window with an alpha channel, unless it is opaque anyway.
    constexpr int translucentDepth = 32;
    std::unique_ptr<RenderSurface> panel = RenderSurface::painted(m_screen.data());
    panel->makePanel(m_geometry);
    std::unique_ptr<PartsPresenter> presenter = PartsPresenter::open(panel->nativeNow());
    // The memory is had now, so a frame that cannot be is known before the weather starts.
    if (!presenter || (!m_opaque && presenter->depth() != translucentDepth) || !presenter->frame(panel->pixelsNow())) {
        qCInfo(lcWeather) << "the weather cannot be painted without OpenGL here: OpenGL draws it";
        return nullptr;
    }
    m_painted = true;
    m_window = std::move(panel);
    return presenter;
}

// While the screen is hidden the panel stays hidden too; setShown() shows it later with the
// others.
void SnowScreen::showPanel(RenderSurface& panel) const
{
    if (m_shown)
        panel.show();
}

// While lifted, a request for the front level becomes the lifted one; other levels pass unchanged.
// `m_mainLevel` holds the level really applied, not the one asked for.
void SnowScreen::setMainLevel(int target)
{
    m_mainLevel = m_lifted && target == weatherLevel::front ? weatherLevel::lifted : target;
    m_levels.setLevel(*m_window, m_mainLevel);
}

// The level follows `m_lifted` at once, since setLifted() acts only on a change and would not
// correct a panel made later. The weather does not split until useAbove() is called.
std::shared_ptr<RenderSurface> SnowScreen::makeAbove()
{
    m_above = sharedPanel(makePanel(false));
    m_levels.setLevel(*m_above, m_lifted ? weatherLevel::lifted : weatherLevel::front);
    showPanel(*m_above);
    return m_above;
}

void SnowScreen::useAbove(std::shared_ptr<RenderSurface> layer)
{
    // The split and the layer change under one lock, so no frame sees one without the other. The
    // null test has to come before the move, which empties `layer`.
    m_loop->locked([&](SnowLoop::Shared& shared, Falling&) {
        if (m_split)
            m_split->setSplit(layer != nullptr);
        shared.aboveLayer = std::move(layer);
        shared.aboveCleared = false;
    });
}

void SnowScreen::place(bool behind, bool above)
{
    // Raising the turn cancels what earlier calls still have pending. After a call at 0 s the
    // above panel takes its snow at 0.1 s and the main panel moves at 0.2 s; a second call at 0.15
    // s comes too late for the first step but stops the second.
    const int turn = ++m_turn;
    const int target = behind ? weatherLevel::behind : weatherLevel::front;
    if (above && m_split) {
        std::shared_ptr<RenderSurface> layer = m_above ? m_above : makeAbove();
        // The step holds its own reference to the layer, so the panel lives until then even if
        // `m_above` lets go of it.
        m_clock.after(placementStep, this, [this, turn, target, layer] {
            if (m_turn != turn)
                return;
            useAbove(layer);
            // The main panel waits one more step, so the above panel has been given the window-top
            // snow before the main one may sink behind the windows.
            m_clock.after(placementStep, this, [this, turn, target] {
                if (m_turn != turn)
                    return;
                setMainLevel(target);
                showPanel(*m_window);
            });
        });
        return;
    }
    // Without an above panel the order is reversed: the main panel takes its level first, and only
    // then is the split ended.
    setMainLevel(target);
    showPanel(*m_window);
    useAbove(nullptr);
    // The move leaves `m_above` null, so a later placement makes a new panel. That is why hiding
    // needs no turn check: the step holds the old panel, which no later call takes up again.
    if (std::shared_ptr<RenderSurface> dropped = std::move(m_above))
        m_clock.after(placementStep, this, [dropped] { dropped->hide(); });
}

void SnowScreen::setBackdrop(const QImage& picture)
{
    // `m_opaque` is settled in make(), so a screen made without a backdrop ignores one given
    // later. A null picture leaves the present one in place.
    if (m_opaque && !picture.isNull())
        useBackdrop(picture);
}

void SnowScreen::useBackdrop(const QImage& picture)
{
    // Rounds outwards to whole pixels so that no edge is left out: a span from 100.4 to 200.2
    // becomes 100 to 201.
    const QRect native = CoordinateSpace::current().toNative(QRectF(m_geometry)).toAlignedRect();
    // Outside the picture the copy is black; the conversion keeps a picture of that format as it is.
    QImage part = picture.copy(native).convertToFormat(QImage::Format_RGB32);
    // The copy and conversion are done before taking the lock, which then covers only a move and
    // holds up the loop very little.
    m_loop->locked([&](SnowLoop::Shared& shared, Falling&) { shared.backdrop = std::move(part); });
}

void SnowScreen::setLifted(bool lifted)
{
    if (lifted == m_lifted)
        return;
    // Also read by setMainLevel() and makeAbove(), so later placements follow the lifted state.
    m_lifted = lifted;
    if (m_split)
        m_loop->locked([&](SnowLoop::Shared&, Falling&) { m_split->setLifted(lifted); });
    if (m_above)
        m_levels.setLevel(*m_above, lifted ? weatherLevel::lifted : weatherLevel::front);
    // A main panel behind the windows stays there.
    if (m_mainLevel == (lifted ? weatherLevel::front : weatherLevel::lifted)) {
        m_mainLevel = lifted ? weatherLevel::lifted : weatherLevel::front;
        m_levels.setLevel(*m_window, m_mainLevel);
    }
}

void SnowScreen::setShown(bool shown)
{
    // Once stopped, a screen can be hidden but not shown again.
    if (shown == m_shown || (shown && m_stopped))
        return;
    m_shown = shown;
    m_loop->setPaused(!shown);
    for (RenderSurface* panel : {m_window.get(), m_above.get()}) {
        if (!panel)
            continue;
        if (shown)
            panel->show();
        else
            panel->hide();
    }
    // Hiding leaves this alone, so shownAt() tells when the screen was last shown, even while it
    // is hidden.
    if (shown)
        m_shownAt = m_clock.now();
}

bool SnowScreen::visible() const
{
    return m_window->exposedNow();
}

void SnowScreen::refit()
{
    // Either panel may be missing. Comparing first avoids asking for a geometry the panel already
    // has.
    for (RenderSurface* panel : {m_window.get(), m_above.get()}) {
        if (panel && panel->geometry() != m_geometry)
            panel->setGeometry(m_geometry);
    }
}

void SnowScreen::setDraggedWindow(std::optional<std::uint32_t> window)
{
    m_loop->locked([&](SnowLoop::Shared& shared, Falling&) { shared.draggedWindow = window; });
}

void SnowScreen::feed(const ScreenFeed& feed)
{
    // The whole feed goes in under one lock, so a frame never sees new ledges with old snow
    // settings. Weathers other than snow take only the ledges.
    m_loop->locked([&](SnowLoop::Shared&, Falling& fall) {
        if (m_snow) {
            m_snow->setGroundShown(feed.ground);
            m_snow->setKeepClear(feed.keepClear);
            m_snow->setDeeper(feed.deeper);
            m_snow->setShakeOff(feed.shakeOff);
        }
        fall.setLedges(feed.ledges, feed.early, feed.dt);
    });
}

void SnowScreen::setShare(float share)
{
    m_loop->locked([&](SnowLoop::Shared&, Falling& fall) { fall.setShare(share); });
}

void SnowScreen::setSteadyRate(double rate)
{
    m_loop->locked([&](SnowLoop::Shared& shared, Falling&) { shared.steadyRate = float(rate); });
}

void SnowScreen::setLightning(bool on)
{
    // Null for a weather without rain's switches; the call is then dropped without taking the
    // lock. setRainbow() and strike() do the same.
    if (m_rain)
        m_loop->locked([&](SnowLoop::Shared&, Falling&) { m_rain->setLightning(on); });
}

void SnowScreen::setRainbow(bool on)
{
    if (m_rain)
        m_loop->locked([&](SnowLoop::Shared&, Falling&) { m_rain->setRainbow(on); });
}

void SnowScreen::strike(float x, float y, float size)
{
    if (m_rain)
        m_loop->locked([&](SnowLoop::Shared&, Falling&) { m_rain->strike(x, y, size); });
}

void SnowScreen::stop()
{
    if (m_stopped || !m_loop)
        return;
    // Makes the placement steps still waiting on the clock do nothing when they come due.
    ++m_turn;
    // Pauses the loop and leaves `m_shown` false. As `m_stopped` then bars showing, a later
    // place() cannot bring a panel back through showPanel().
    setShown(false);
    m_stopped = true;
    m_loop->stop();
}

} // namespace nivola::weather
