/*
 * Builds one set of weather panels per screen, keeps them in step with settings, screens, Dock and
 * compositor, and strikes the Dock icons of quitting applications. Nearly every larger change
 * leads to `start`, which tears all panels down, reads the screens and their backings, makes new
 * panels and starts the repeating tick. Smaller changes, such as lightning or placement, are
 * handed to the panels in place. The Dock reading feeds `applicationQuit`, whose strike is drawn
 * in a separate short-lived panel. Many signals are queued, so that their work runs on a later
 * turn of the event loop, outside the code that sent them.
 */
#include "weather/snow_controller.h"

#include "core/app_settings.h"
#include "core/usage_events.h"
#include "platform/application_quits.h"
#include "platform/clock.h"
#include "platform/compositor.h"
#include "platform/desktop_background.h"
#include "platform/dock_watch.h"
#include "platform/screen_state.h"
#include "platform/window_list.h"
#include "weather/frame_rate.h"
#include "weather/layer.h"
#include "weather/weather_log.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <utility>

namespace nivola::weather {

using namespace Qt::StringLiterals;

namespace {

// The tick's timer.
constexpr double tickEvery = 1.0 / 60;
// The Dock's snow gives way at least this far around a magnifying Dock.
constexpr double leastDockGrowth = 16;

QRectF globalRect(const CoordinateSpace& space, const QRect& native)
{
    // Native pixels go through the space's own coordinates to global ones, the system that
    // `ScreenSpot::frame` is in, so the two can be compared.
    return space.toGlobal(space.fromNative(QRectF(native)));
}

} // namespace

// `services` is moved from first, so the two shortcuts must be bound to `m_services`, which is
// declared before them.
SnowController::SnowController(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_settings(m_services.settings)
    , m_clock(m_services.clock)
{
    // Read before `start`, so that the ledge and icons are there by its first tick.
    readDock();
    connect(&m_services.docks, &DockWatch::changed, this, &SnowController::readDock);
    if (m_services.quits)
        connect(m_services.quits, &ApplicationQuits::quit, this, &SnowController::applicationQuit);

    // Connected directly, so the panels are already rebuilt when the queued handlers of
    // `followWeatherSettings` run for the same signal.
    connect(&m_settings, &AppSettings::shownWeatherChanged, this, &SnowController::start);
    start(m_settings.shownWeather());
    connect(&m_settings, &AppSettings::behindWindowsChanged, this, &SnowController::placeAll);
    connect(&m_settings, &AppSettings::smoothMotionChanged, this, &SnowController::applyPower, Qt::QueuedConnection);

    // A burst of screen changes is handled once, on the next turn of the event loop.
    const auto changed = [this] {
        // Of three signals in one turn, the first finds false and posts the call; the other two
        // find true and return.
        if (std::exchange(m_screenChangePending, true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the work, so that a change signalled during `screensChanged`
                // posts another run.
                m_screenChangePending = false;
                screensChanged();
            },
            Qt::QueuedConnection);
    };
    const auto watchScreen = [this, changed](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, changed);
        connect(screen, &QScreen::availableGeometryChanged, this, changed);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [watchScreen, changed](QScreen* screen) {
        watchScreen(screen);
        changed();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, changed);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, changed);

    connect(&m_services.windows, &WindowList::desktopSwitched, this, [this] { m_spaceChangedAt = m_clock.now(); });
    // A window that moved reaches its snow on the next frame, not after the idle tick's wait.
    connect(&m_services.windows, &WindowList::changed, this, [this] { m_windowsChanged = true; });
    // A compositor that comes or goes changes what the panels can be: they are built anew.
    connect(
        &m_services.compositor, &Compositor::activeChanged, this, [this] { start(m_settings.shownWeather()); },
        Qt::QueuedConnection);
    connect(&m_services.background, &DesktopBackground::changed, this, &SnowController::backgroundChanged,
        Qt::QueuedConnection);
    connect(&m_services.screenState, &ScreenState::sleepChanged, this, &SnowController::setAsleep);
}

SnowController::~SnowController()
{
    // Stops drawing while all members still exist. The ticker and the panels are destroyed with
    // the members afterwards.
    endStrike();
    for (Screen& screen : m_screens)
        screen.panels->stop();
}

// Rebuilds even when the weather is the same, since callers also use it to recover or to apply a
// new arrangement. With no weather it ends after the teardown: no ticker, no screens and empty
// frame rates.
void SnowController::start(std::optional<ScreenWeather> weather)
{
    if (m_ticker) {
        // The tick may be running this very start: let its timer go once it has returned.
        m_ticker->stop();
        // Moving the timer out leaves `m_ticker` null at once, while the queued empty lambda holds
        // the last reference. It is a shared pointer because a lambda owning a unique one could
        // not be copied.
        std::shared_ptr<ClockTimer> stopped(std::move(m_ticker));
        QMetaObject::invokeMethod(
            this, [stopped] {}, Qt::QueuedConnection);
    }
    endStrike();
    for (Screen& screen : m_screens)
        screen.panels->stop();
    m_screens.clear();
    publishFrameRates({});
    m_builtFor.clear();
    m_backings.clear();
    m_backdrop = {};
    m_lastFrames.clear();
    // Back to the initial value, so that the reading made for the former panels does not count for
    // the new ones.
    m_powerReadAt = -10;

    qCInfo(lcWeather, "weather: %s", qUtf8Printable(weather ? rawValue(*weather) : QStringLiteral("off")));
    if (!weather)
        return;

    const std::vector<ScreenSpot> spots = m_services.weatherScreens();
    // Holds every spot, also those that get no panels below. It runs parallel to `m_backings`,
    // whereas `m_screens` can be shorter, so an index into one does not fit the other.
    m_builtFor = spots;
    m_screensReadAt = m_clock.now();
    // Also fills `m_backdrop`, so it has to come before the loop that hands the picture to the
    // panels.
    m_backings = readBackings(spots);
    sayBackings();

    const bool behind = m_settings.behindWindows();
    for (size_t i = 0; i < spots.size(); ++i) {
        const Backing backing = m_backings[i];
        if (backing == Backing::noPicture || backing == Backing::desktopWindow)
            continue;
        const bool opaque = backing == Backing::overPicture;
        // The two flags are behind and above. An opaque screen gets true and false whatever the
        // setting; a translucent one gets true and true with the setting on, false and false with
        // it off.
        std::unique_ptr<WeatherScreen> panels = m_services.makeScreen(spots[i], *weather, m_services.watcher,
            behind || opaque, behind && !opaque, opaque ? m_backdrop : QImage());
        if (!panels)
            continue;
        // New panels are given the current values here, because the setters reach only screens
        // that already exist.
        panels->setLightning(m_lightning);
        panels->setRainbow(m_rainbow);
        // Progress counts as 0 seen now, so the time without progress is measured from this build.
        m_screens.push_back(
            {std::move(panels), spots[i], steadyFrameRate(float(spots[i].fastest)), 0, m_clock.now(), opaque});
    }

    // Runs once right away, without waiting for the timer's first turn.
    tick(true);
    m_ticker = m_clock.start(tickEvery, Clock::Repeat::repeating, [this] { tick(false); });
}

void SnowController::followWeatherSettings()
{
    // `setStorm` only stores the factor; `applyPower` then multiplies it into the share of every
    // panel, so the order matters.
    const auto storm = [this] {
        setStorm(m_settings.snowDensity());
        applyPower();
    };
    connect(&m_settings, &AppSettings::shownWeatherChanged, this, storm, Qt::QueuedConnection);
    connect(&m_settings, &AppSettings::heavySnowChanged, this, storm, Qt::QueuedConnection);
    connect(&m_settings, &AppSettings::outsideHeavyChanged, this, storm, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, storm, Qt::QueuedConnection);

    const auto lightning = [this] { setLightning(m_settings.showsLightning()); };
    connect(&m_settings, &AppSettings::lightningChanged, this, lightning, Qt::QueuedConnection);
    connect(&m_settings, &AppSettings::outsideLightningChanged, this, lightning, Qt::QueuedConnection);
    connect(&m_settings, &AppSettings::matchWeatherChanged, this, lightning, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, lightning, Qt::QueuedConnection);

    const auto rainbow = [this] { setRainbow(m_settings.rainbow()); };
    connect(&m_settings, &AppSettings::rainbowChanged, this, rainbow, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, rainbow, Qt::QueuedConnection);

    connect(
        &m_settings, &AppSettings::screensOffChanged, this, [this] { start(m_settings.shownWeather()); },
        Qt::QueuedConnection);
}

void SnowController::placeAll()
{
    // Opaque panels are left out: in front of the windows they would hide them.
    const bool behind = m_settings.behindWindows();
    for (Screen& screen : m_screens) {
        if (!screen.opaque)
            screen.panels->place(behind, behind);
    }
}

// Keeps the panels and only refits them if frames and top bars are unchanged. Having no screens
// counts as a change, so a screen that could not be built gets another try.
void SnowController::screensChanged()
{
    const std::vector<ScreenSpot> spots = m_services.weatherScreens();
    // A screen whose top bar came or went is built anew too.
    const bool same = !m_screens.empty() && sameFrames(spots)
        && std::equal(spots.begin(), spots.end(), m_builtFor.begin(),
            [](const ScreenSpot& a, const ScreenSpot& b) { return a.menuBar == b.menuBar; });
    if (!same) {
        start(m_settings.shownWeather());
        return;
    }
    for (Screen& screen : m_screens)
        screen.panels->refit();
    readDock();
    tick(true);
}

bool SnowController::sameFrames(const std::vector<ScreenSpot>& spots) const
{
    // Differing counts compare as unequal, and order matters. `screensChanged` relies on this: its
    // second comparison has no end for `m_builtFor`.
    return std::equal(spots.begin(), spots.end(), m_builtFor.begin(), m_builtFor.end(),
        [](const ScreenSpot& a, const ScreenSpot& b) { return a.frame == b.frame; });
}

void SnowController::readDock()
{
    // Emptied first, so that each early return below leaves no ledge.
    m_dockLedge.reset();
    const DockReading* dock = ledgeDock(m_services.docks.docks());
    std::map<QUrl, QRect> icons = dock ? dock->icons : std::map<QUrl, QRect>();
    // Items that only moved leave the former ones as they were.
    const auto sameItems = [](const auto& a, const auto& b) { return a.first == b.first; };
    // Only the keys are compared. If icons A and B become A alone, the former map keeps A and B,
    // and B's place can still be found when its quit is reported afterwards.
    if (!std::equal(icons.begin(), icons.end(), m_dockIcons.begin(), m_dockIcons.end(), sameItems))
        m_formerDockIcons = std::move(m_dockIcons);
    m_dockIcons = std::move(icons);
    // A dock that gets out of the way keeps no snow.
    if (!dock || dock->autohide || dock->ledge.isEmpty())
        return;
    const QRectF ledge = globalRect(m_services.coordinates(), dock->ledge);
    double growth = 0;
    if (dock->magnifiedSize) {
        // The magnified icons' size, in points as the ledge is.
        const double large = ledge.height() * *dock->magnifiedSize / dock->ledge.height();
        growth = std::max(leastDockGrowth, large - ledge.height());
    }
    m_dockLedge = DockLedge{ledge, growth};
}

void SnowController::applicationQuit(const QuitApplication& application)
{
    const double now = m_clock.now();
    if (m_settings.shownWeather() != ScreenWeather::rain || !m_dockLedge || now - m_dockStruckAt < strikeSpacing)
        return;
    const auto iconOf = [&]() -> std::optional<QRect> {
        // The current icons are searched for all entries before the former ones, so an icon still
        // on the Dock wins.
        for (const std::map<QUrl, QRect>* icons : {&m_dockIcons, &m_formerDockIcons}) {
            for (const QUrl& entry : application.entries) {
                if (const auto found = icons->find(entry); found != icons->end())
                    return found->second;
            }
        }
        return std::nullopt;
    };
    const std::optional<QRect> icon = iconOf();
    if (!icon)
        return;
    const QRectF frame = globalRect(m_services.coordinates(), *icon);
    const auto screen = std::find_if(m_screens.begin(), m_screens.end(),
        [&](const Screen& s) { return s.panels->shown() && s.spot.frame.contains(frame.center()); });
    // Without a compositor nothing can be drawn over the dock.
    if (screen == m_screens.end() || screen->opaque)
        return;
    // Set only once an icon and a usable screen are found, so a quit without them does not hold up
    // the next strike.
    m_dockStruckAt = now;
    // On a screen that starts at x 1920, an icon at 2000 is struck at 80.
    strike(*screen, frame.translated(-screen->spot.frame.topLeft()));
    if (!std::exchange(m_dockStruck, true))
        m_services.events.capture(u"dock icon struck"_s);
}

void SnowController::strike(const Screen& screen, const QRectF& icon)
{
    // One panel serves successive strikes on the same screen; another screen needs its own.
    if (m_striking && m_struck != screen.spot)
        endStrike();
    if (!m_striking) {
        if (!m_services.makeStrike)
            return;
        m_striking = m_services.makeStrike(screen.spot);
        if (!m_striking)
            return; // rain cannot be drawn
        m_struck = screen.spot;
    }
    m_striking->strike(
        float(icon.center().x()), float(icon.center().y()), float(std::min(icon.width(), icon.height())));
    // Strikes in quick succession share the panel, which goes after the last.
    const int turn = ++m_strikeTurn;
    // With strikes at 0 and 1 seconds, the call at 3 seconds holds turn 1 while the count is 2 and
    // does nothing; the one at 4 seconds ends the strike.
    m_clock.after(strikeLasts, this, [this, turn] {
        if (turn == m_strikeTurn)
            endStrike();
    });
}

void SnowController::endStrike()
{
    // Moved out first, so `striking()` is already false while the panel stops. Without a strike
    // this does nothing.
    if (std::unique_ptr<WeatherScreen> striking = std::move(m_striking))
        striking->stop();
}

void SnowController::setLightning(bool on)
{
    m_lightning = on;
    for (Screen& screen : m_screens)
        screen.panels->setLightning(on);
}

void SnowController::setRainbow(bool on)
{
    m_rainbow = on;
    for (Screen& screen : m_screens)
        screen.panels->setRainbow(on);
}

int SnowController::panelCount() const
{
    // The strike's panel is not in `m_screens` and is not counted.
    int count = 0;
    for (const Screen& screen : m_screens)
        count += screen.panels->panelCount();
    return count;
}

int SnowController::visiblePanels() const
{
    int count = 0;
    for (const Screen& screen : m_screens) {
        if (screen.panels->shown())
            count += screen.panels->panelCount();
    }
    return count;
}

std::vector<std::pair<int, QSizeF>> SnowController::screenWindows() const
{
    const CoordinateSpace space = m_services.coordinates();
    std::vector<std::pair<int, QSizeF>> windows;
    for (const ListedWindow& window : m_services.windows.windows()) {
        // Only the size is handed on, so the step to global coordinates is not needed.
        if (shownOnScreen(window))
            windows.emplace_back(window.layer, space.fromNative(QRectF(window.frame)).size());
    }
    return windows;
}

void SnowController::publishFrameRates(const QString& rates)
{
    // An unset function would throw when called.
    if (m_services.publishFrameRates)
        m_services.publishFrameRates(rates);
}

} // namespace nivola::weather
