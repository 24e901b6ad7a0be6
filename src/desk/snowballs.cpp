/*
 * Starts, stops and clears the desk snow world as the weather, the settings and the user's
 * attention change, and ties each ball of the model to its panel. Every change of the shown
 * weather goes through `rebuild`, which tears everything down and starts again only for snow; a
 * live `m_frames` is what counts as running. The model calls back through the `SnowWorld::Effects`
 * overrides, which find panels by ball id, so a ball and its panel never hold each other.
 */
#include "desk/snowballs.h"

#include "core/app_settings.h"
#include "core/attention_queue.h"
#include "core/usage_events.h"
#include "desk/layer.h"
#include "desk/snowball_panel.h"
#include "platform/clock.h"

#include <algorithm>

namespace nivola::desk {

namespace {

// An automatic weather mode is on but has not picked a weather yet: no weather was chosen.
bool pickPending(const AppSettings& settings)
{
    // With weather matching on, no outside weather known and nothing shown, this is true; once any
    // weather is shown it is false, whatever the modes say.
    return !settings.shownWeather()
        && ((settings.matchWeather() && !settings.outside()) || (settings.randomWeather() && !settings.randomPick())
            || (settings.matchSeason() && !settings.seasonPick()));
}

// The stored weather could not be read and no automatic weather mode is on: nobody chose the
// weather shown.
bool unchosen(const AppSettings& settings)
{
    return !settings.weatherChosen() && !settings.matchWeather() && !settings.randomWeather()
        && !settings.matchSeason();
}

} // namespace

// `services` has been moved from once `m_services` is built, so the later members read
// `m_services`.
Snowballs::Snowballs(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_memory(m_services.defaults)
    , m_space(m_services.coordinates())
{
    AppSettings& settings = m_services.settings;
    m_world.thingsBehindWindows = settings.thingsBehindWindows();
    m_world.ploughSnowmen = settings.ploughSnowmen();
    // No inhabitant is registered yet, so this starts none; `addInhabitant` starts each one that
    // joins a running world.
    rebuild(settings.shownWeather() == ScreenWeather::snow);

    connect(&settings, &AppSettings::shownWeatherChanged, this,
        [this](Weather weather) { rebuild(weather == ScreenWeather::snow); });
    connect(&settings, &AppSettings::snowballsChanged, this, [this](bool on) {
        if (!on)
            clearSnowballs();
    });
    connect(&m_services.attention, &AttentionQueue::focusChanged, this, &Snowballs::followFocus);
    connect(&settings, &AppSettings::thingsBehindWindowsChanged, this, [this](bool behind) {
        m_world.thingsBehindWindows = behind;
        // Panels only change their own level; the boards are committed once after all of them,
        // without waiting for a frame.
        for (const auto& [id, ballPanel] : m_panels)
            ballPanel->applyLevel(behind);
        m_boards.commit();
    });
    connect(&settings, &AppSettings::ploughSnowmenChanged, this, [this](bool on) { m_world.ploughSnowmen = on; });
}

// Defined here because the header only declares `SnowballPanel`, which the map's owning pointers
// need complete. Members go in reverse order: the frame listening, then the panels, then the
// boards under them.
Snowballs::~Snowballs() = default;

void Snowballs::addInhabitant(DeskInhabitant& inhabitant)
{
    m_inhabitants.push_back(&inhabitant);
    if (running())
        inhabitant.start(m_services.clock.now());
}

bool Snowballs::focusHeld() const
{
    return m_services.attention.focusHeld();
}

void Snowballs::rebuild(bool isSnow)
{
    for (DeskInhabitant* inhabitant : m_inhabitants)
        inhabitant->stop();
    // Ends the listening and makes `running()` false before the balls and panels go.
    m_frames.reset();
    closeDressCard();
    closeAllPanels();
    m_world.balls.clear();
    dropRiders();
    m_world.ledges.clear();
    m_world.dragged.reset();
    m_stashed.clear();
    m_seed.reset();
    m_pressedToDress.reset();

    (void)m_feed.takeUpdates();
    m_feed.setCatchers({}, isSnow, {});
    // Comes before the return below because other weathers must also settle whether the saved
    // snowmen are kept.
    decideSavedSnowmen(isSnow);
    if (!isSnow)
        return;

    const double now = m_services.clock.now();
    // Time starts afresh here: a world started at 100 writes its snowmen at 103 at the earliest,
    // and the wait for saved places counts from 100.
    m_tickedAt = now;
    m_waitingSince = now;
    m_rememberedAt = now;
    // Inhabitants start before the listening does, so the first frame finds them started.
    for (DeskInhabitant* inhabitant : m_inhabitants)
        inhabitant->start(now);
    m_frames = m_services.frames.listen(DeskClock::Order::snowWorld, [this](const DeskFrame& frame) { tick(frame); });
}

// Every weather but snow forgets the standing snowmen, unless effects are only paused, an
// automatic weather has not picked one yet (the first rebuild of a launch comes before it has) or
// the stored weather could not be read, which is no choice of the user's: then they come back
// with the next snow. Snow after another weather brings none back.
void Snowballs::decideSavedSnowmen(bool isSnow)
{
    const AppSettings& settings = m_services.settings;
    const bool wasLaunched = std::exchange(m_launched, true);
    m_waiting.clear();
    if (!isSnow) {
        m_paused
            = settings.pausedOnBattery() || settings.pausedForGame() || pickPending(settings) || unchosen(settings);
        if (!m_paused)
            m_memory.forget();
        return;
    }
    // Snow, a pause, then snow finds `wasPaused` true and reads the snowmen back; the first
    // rebuild of a launch reads them too, as `wasLaunched` is still false.
    const bool wasPaused = std::exchange(m_paused, false);
    if (wasLaunched && !wasPaused)
        m_memory.forget();
    else if (settings.snowballs())
        m_waiting = m_memory.read();
}

// Unlike `rebuild`, this leaves the frames, ledges and inhabitants alone: the world runs on
// without balls.
void Snowballs::clearSnowballs()
{
    m_waiting.clear();
    for (Ball& ball : m_world.balls)
        m_world.meltBall(ball);
    closeAllPanels();
    m_world.balls.clear();
    dropRiders();
    m_stashed.clear();
    m_seed.reset();
    m_memory.forget();
}

void Snowballs::closeAllPanels()
{
    m_panels.clear();
}

void Snowballs::followFocus()
{
    const bool held = focusHeld();
    if (held)
        hideStashed();
    else
        showStashed();
    if (!running())
        return;
    const double now = m_services.clock.now();
    for (DeskInhabitant* inhabitant : m_inhabitants) {
        if (held)
            inhabitant->pause(now);
        else
            inhabitant->resume(now);
    }
}

void Snowballs::hideStashed()
{
    // Cancels a return already under way: attention given back at 10 sets 10.45, and taking it
    // again at 10.2 puts that off without end.
    m_unstashAt = std::numeric_limits<double>::max();
    for (const int id : m_stashed) {
        if (SnowballPanel* stashed = panel(id))
            stashed->fadeTo(0, fadeTime);
    }
}

void Snowballs::showStashed()
{
    if (m_stashed.empty())
        return;
    for (const int id : m_stashed) {
        const Ball* ball = m_world.find(id);
        SnowballPanel* stashed = panel(id);
        // A ball hidden by the windows in front of it stays clear.
        if (ball && !ball->hidden && stashed)
            stashed->fadeTo(1, fadeTime);
    }
    // The delay of 0.45 outlasts the 0.4 fade, so balls are fully back before they move.
    m_unstashAt = m_services.clock.now() + unstashDelay;
}

const SnowballPanel* Snowballs::panelOf(int id) const
{
    const auto it = m_panels.find(id);
    return it == m_panels.end() ? nullptr : it->second.get();
}

SnowballPanel* Snowballs::panel(int id)
{
    const auto it = m_panels.find(id);
    return it == m_panels.end() ? nullptr : it->second.get();
}

void Snowballs::layOutPanel(const Ball& ball)
{
    SnowballPanel* ballPanel = panel(ball.id);
    if (!ballPanel)
        return;
    const PanelLayOut context{
        .dragged = m_world.dragged && m_world.dragged->id == ball.id,
        .thingsBehindWindows = m_world.thingsBehindWindows,
        .baseLedge = m_world.baseLedge(ball),
    };
    ballPanel->layOut(ball, context);
}

void Snowballs::ballMade(const Ball& ball)
{
    auto made = std::make_unique<SnowballPanel>(ball.seed, m_boards);
    // The callbacks keep the id, not the ball, and `press` looks it up anew, so a press on a ball
    // since gone does nothing.
    made->grabbed = [this, id = ball.id] { press(id); };
    made->released = [this] { release(); };
    // Stored before the layout, which finds the panel through `m_panels`.
    m_panels[ball.id] = std::move(made);
    layOutPanel(ball);
    raise(ball.id);
}

void Snowballs::raise(int id)
{
    if (SnowballPanel* raised = panel(id))
        raised->raise();
}

void Snowballs::meltStack(int id)
{
    const Ball* ball = m_world.find(id);
    if (ball && !ball->gone)
        m_world.meltStack(*ball);
}

void Snowballs::puff(const QRectF& screen, const SnowBurst& burst)
{
    m_feed.addBurst(burst, screen);
}

void Snowballs::capture(const QString& name, const QVariantMap& properties)
{
    m_services.events.capture(name, properties);
}

bool Snowballs::hitVisitor(const Ball& ball)
{
    const FlyingBall flying{ball.center, ball.radius, ball.velocity};
    // Asked in the order they were registered; the first to report a hit ends the search, so one
    // call hits at most one visitor.
    return std::any_of(m_inhabitants.begin(), m_inhabitants.end(),
        [&flying](DeskInhabitant* inhabitant) { return inhabitant->hit(flying); });
}

void Snowballs::dragLetGo()
{
    // The ball melted in the user's hand: its panel, and the closed hand with it, goes at the
    // end of the frame.
}

} // namespace nivola::desk
