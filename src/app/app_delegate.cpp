#include "app/app_delegate.h"

#include "app/app_notifications.h"
#include "app/app_state.h"
#include "app/app_windows.h"
#include "app/controller_weather_view.h"
#include "app/desk_decorations.h"
#include "app/desk_review_snowman.h"
#include "app/desk_snow_world.h"
#include "app/launch_event.h"
#include "core/attention_queue.h"
#include "core/machine_identity.h"
#include "core/random_source.h"
#include "core/usage_events.h"
#include "core/usage_properties.h"
#include "network/click_tracking.h"
#include "network/crashes.h"
#include "network/outside_weather.h"
#include "network/weather_watch.h"
#include "platform/accessibility_options.h"
#include "platform/clock.h"
#include "platform/coordinate_space.h"
#include "platform/defaults.h"
#include "platform/desktop.h"
#include "platform/machine_info.h"
#include "platform/outside_clicks.h"
#include "platform/power_source.h"
#include "weather/game_watch.h"
#include "weather/random_weather.h"
#include "weather/screen_saver.h"
#include "weather/season_weather.h"
#include "weather/snow_controller.h"
#include "weather/snow_renderer.h"
#include "weather/snowball_feed.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace nivola {

using namespace Qt::StringLiterals;

namespace {

constexpr char seenNewsKey[] = "seenNews-2.2.0";

} // namespace

AppDelegate::AppDelegate(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    // The settings store reads every stored choice once.
    , m_settings(m_services.defaults, m_services.power, m_services.events)
    , m_api(m_services.requests, m_services.events)
    , m_launchAtLogin(m_services.loginItem, m_services.defaults, m_services.events)
{
    // The updater, the outbox (its hooks answering nothing until the snow world serves it) and
    // the friends service made with the web API client come here, in this order.

    m_services.events.setDistinctID(machineID());
    m_services.events.setLaunchProperties(
        superProperties(m_services.defaults, macModelName(), m_services.power.hasBattery()));

    // The media clock counts from the system's start: a young system means a start at login.
    quietStart() = decideQuietStart(m_settings.seenWelcome(), m_services.clock.now(), m_services.arguments);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    m_services.crashes.start();
    m_clickTracking
        = std::make_unique<ClickTracking>(m_services.events, m_services.clock, MachineInfo().computerName(), this);
    m_clickTracking->install(*QCoreApplication::instance());

    // The desktop the snow world and then the weather stand on; the snow world is made here
    // unless one was handed in.
    m_desktop = Desktop::open(m_services.clock);
    if (!snowballs)
        snowballs = makeSnowWorld();
    if (!decorations)
        makeDecorations();
    snowballs->setFriends(friends.get());
    if (outbox)
        snowballs->serveOutbox(*outbox);
    if (decorations) {
        decorations->setPlantTree([self = QPointer(this)] {
            if (self)
                self->decorateTree();
        });
    }
    watchFriendRequests();
    // The weather follows the settings that shape it by itself from here on, and the screen saver
    // watches the idle time.
    startWeather();
    startChoosers();
    // The wallpaper keepers are made here with the settings store.
    if (decorations)
        decorations->setOn(true);
    connect(&m_settings, &AppSettings::changed, this, &AppDelegate::changed);
    sendLaunchEvent();
    startWatches();
    qApp->installEventFilter(this); // titled windows closing

    const auto defaultLaunchAtLogin = [this](bool onboarded) {
        if (onboarded)
            m_launchAtLogin.defaultLaunchAtLogin();
    };
    connect(&m_settings, &AppSettings::seenWelcomeChanged, this, defaultLaunchAtLogin);
    defaultLaunchAtLogin(m_settings.seenWelcome());

    if (m_settings.seenWelcome()) {
        m_services.clock.after(newsDelay, this, [this] {
            if (m_services.defaults.boolean(seenNewsKey).value_or(false) || !news)
                return;
            m_services.events.capture(u"whats new shown"_s);
            news->show();
        });
    }
    if (!reviewSnowman)
        reviewSnowman = makeReviewSnowman();
    startNetworkParts();
    m_reviewTimer = m_services.clock.start(reviewInterval, Clock::Repeat::repeating, [this] {
        if (reviewSnowman)
            reviewSnowman->ask(u"days"_s, true, reviewDelay);
    });
    m_services.clock.after(wallpaperRepairDelay, this, [this] { repairWallpapers(); });
    watchScreens();
    if (updates) {
        updates->setWindowOpen(&titledWindowVisible);
        updates->start();
    }
    if (wallpaperStore)
        wallpaperStore->start(!m_settings.seenWelcome());
}

// Each list of requests as it is published, on a later turn of the event loop: its first is
// shown by the question snowman.
void AppDelegate::watchFriendRequests()
{
    if (!friends)
        return;
    connect(friends.get(), &Friends::requestsChanged, this, [this] {
        QMetaObject::invokeMethod(
            this, [this, requests = friends->requests()] { showFirstRequest(requests); }, Qt::QueuedConnection);
    });
}

void AppDelegate::showFirstRequest(const std::vector<FriendRequest>& requests)
{
    if (requests.empty() || !requestSnowman)
        return;
    const FriendRequest& first = requests.front();
    requestSnowman->showRequest(first.id, first.from, [self = QPointer(this), id = first.id](bool accept) {
        if (self)
            self->answerRequest(id, accept);
    });
}

void AppDelegate::answerRequest(int id, bool accept)
{
    // Runs on by itself; a failure is reported once and not retried: a request still open on
    // the server comes back with a later sync.
    [](QPointer<AppDelegate> self, int requestId, bool accepted) -> QCoro::Task<> {
        if (!self || !self->friends)
            co_return;
        std::optional<ReportedError> failure;
        try {
            co_await self->friends->answer(requestId, accepted);
        } catch (const ServerError& error) {
            failure = ReportedError{error.localizedDescription(), {}, std::nullopt};
        }
        if (failure && self)
            self->m_services.events.reportError(u"friend request answer"_s, failure);
    }(QPointer(this), id, accept);
}

std::unique_ptr<DeskWorld> AppDelegate::makeSnowWorld()
{
    return std::make_unique<DeskSnowWorld>(Snowballs::Services{
        .settings = m_settings,
        .defaults = m_services.defaults,
        .clock = m_services.clock,
        .events = m_services.events,
        .attention = m_services.attention,
        .input = m_desktop->input(),
        .windows = m_desktop->windows(),
        .coordinates = &CoordinateSpace::current,
        .figures = {m_desktop->levels(), m_desktop->compositor(), m_services.clock},
    });
}

std::unique_ptr<ReviewSnowman> AppDelegate::makeReviewSnowman()
{
    return std::make_unique<DeskReviewSnowman>(DeskReviewSnowman::Services{
        .defaults = m_services.defaults,
        .clock = m_services.clock,
        .attention = m_services.attention,
        .events = m_services.events,
        .figures = {m_desktop->levels(), m_desktop->compositor(), m_services.clock},
        .otherBubbleUp = [this] { return (news && news->isShown()) || (requestSnowman && requestSnowman->isShown()); },
    });
}

void AppDelegate::makeDecorations()
{
    auto placed = std::make_unique<PlacedDecorations>(Decorations::Services{
        .defaults = m_services.defaults,
        .clock = m_services.clock,
        .events = m_services.events,
        .input = m_desktop->input(),
        .windows = m_desktop->windows(),
        .random = RandomSource::system(),
        .screens = &currentDecorationScreens,
        .coordinates = &CoordinateSpace::current,
        .figures = {m_desktop->levels(), m_desktop->compositor(), m_services.clock},
    });
    decoratePicker = std::make_unique<DecoratePickerPanel>(*placed,
        DecoratePanel::Services{
            .decorations = placed->decorations(),
            .events = m_services.events,
            .input = m_desktop->input(),
            .levels = m_desktop->levels(),
            .screens = &currentDecorationScreens,
            .coordinates = &CoordinateSpace::current,
            .outsideClicks = &OutsideClicks::make,
        });
    decorations = std::move(placed);
}

void AppDelegate::startWeather()
{
    weather = SnowController::onDesktop(m_settings, snowballs ? &snowballs->feed() : nullptr, *m_desktop,
        m_services.clock, m_services.power, m_services.events);
    screenSaver = std::make_unique<ScreenSaver>(ScreenSaver::Services{.defaults = m_services.defaults,
        .clock = m_services.clock,
        .events = m_services.events,
        .settings = m_settings,
        .idle = m_desktop->idle(),
        .screen = m_desktop->screen(),
        .frontmost = m_desktop->frontmost(),
        .compositor = m_desktop->compositor(),
        .levels = m_desktop->levels(),
        .snowRenderer = &SnowRenderer::shared,
        .desktopPicture = {},
        .reduceMotion = m_desktop->accessibility().reduceMotion()});
}

// The weather chosen for the user: by the weather outside, at random or by the season.
void AppDelegate::startChoosers()
{
    outside
        = std::make_unique<OutsideWeather>(m_settings, m_api, m_services.clock, m_desktop->screen(), m_services.events);
    random = std::make_unique<RandomWeather>(m_settings, m_services.clock, Random::fromSystem());
    season = std::make_unique<SeasonWeather>(m_settings, m_services.clock, m_desktop->screen());
}

void AppDelegate::sendLaunchEvent()
{
    LaunchFacts facts;
    facts.quiet = quietStart();
    facts.atLogin = m_services.clock.now() < loginUptime;
    facts.launchAtLogin = m_launchAtLogin.loginItemEnabled();
    if (decorations)
        facts.decorations = decorations->savedCount();
    m_services.events.capture(u"app opened"_s, launchEventProperties(m_settings, facts));
}

void AppDelegate::startWatches()
{
    m_weatherView = std::make_unique<ControllerWeatherView>(*weather);
    watch = std::make_unique<WeatherWatch>(m_settings, *m_weatherView, m_services.clock, m_services.events);
    games = std::make_unique<GameWatch>(
        m_settings, m_desktop->frontmost(), m_entries, m_services.clock, m_services.events);
}

// The friend matches, the player's account and the review snowman, all with the one web API
// client.
void AppDelegate::startNetworkParts()
{
    if (friendPlay)
        friendPlay->start(m_api);
    if (player) {
        // A chosen player name becomes the friend name.
        player->start(m_api, [self = QPointer(this)](const QString& name) {
            if (self && self->friends)
                self->friends->adoptName(name);
        });
    }
    if (reviewSnowman) {
        reviewSnowman->setAPI(m_api);
        reviewSnowman->setUserName([self = QPointer(this)]() -> std::optional<QString> {
            if (!self || !self->friends)
                return std::nullopt;
            return self->friends->name();
        });
        reviewSnowman->noteLaunch();
    }
}

void AppDelegate::watchScreens()
{
    const auto follow = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &AppDelegate::screensChanged);
        connect(screen, &QScreen::availableGeometryChanged, this, &AppDelegate::screensChanged);
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, &AppDelegate::screensChanged);
    };
    for (QScreen* screen : QGuiApplication::screens())
        follow(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, follow](QScreen* screen) {
        follow(screen);
        screensChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &AppDelegate::screensChanged);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &AppDelegate::screensChanged);
}

void AppDelegate::screensChanged()
{
    // A burst of changes (a screen plugged in) repairs once, after the last.
    m_screenSettle = m_services.clock.start(screenChangeSettle, Clock::Repeat::once, [this] { repairWallpapers(); });
}

void AppDelegate::repairWallpapers()
{
    if (wallpapers)
        wallpapers->repair();
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // A window the program hides (closing it included) is about to go; one the window manager
    // minimises only gets a spontaneous hide.
    if (event->type() == QEvent::Hide && !event->spontaneous() && watched->isWidgetType()) {
        const auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && hasTitleBar(*widget))
            windowWillClose();
    }
    return false;
}

void AppDelegate::windowWillClose()
{
    if (!mainWindowShownAt())
        return;
    mainWindowShownAt().reset();
    m_services.events.enterPlace(u"closed"_s);
    // The taskbar entry goes with the main window itself: nothing else to release.
}

void AppDelegate::applicationWillTerminate()
{
    if (updates)
        updates->install(u"quit"_s);
    m_services.crashes.stop();
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    if (!hasVisibleWindows)
        Q_EMIT AppNotifications::shared().openNivola();
    return true;
}

void AppDelegate::decorateTree()
{
    const bool snowing = m_settings.shownWeather() == ScreenWeather::snow;
    m_services.events.capture(u"decorate tree"_s, {{u"snowing"_s, snowing}});
    if (!snowing)
        m_settings.setWeather(ScreenWeather::snow);
    growTree(0);
}

void AppDelegate::growTree(int attempt)
{
    if (!snowballs)
        return;
    TreeGrowing* trees = snowballs->trees();
    if (trees && trees->running() && trees->hasShelves()) {
        if (!heldBack(u"grow tree"_s, &DeskWorld::growTree))
            trees->grow();
        return;
    }
    if (attempt >= lastTreeAttempt) {
        const Weather shown = m_settings.shownWeather();
        m_services.events.capture(u"decorate tree failed"_s, {{u"shown"_s, shown ? rawValue(*shown) : u"none"_s}});
        return;
    }
    m_services.clock.after(treeRetryDelay, this, [this, attempt] { growTree(attempt + 1); });
}

bool AppDelegate::heldBack(const QString& key, void (DeskWorld::*queued)())
{
    return m_services.attention.waitForFocus(key, [self = QPointer(this), queued] {
        if (self && self->snowballs)
            (self->snowballs.get()->*queued)();
    });
}

} // namespace nivola
