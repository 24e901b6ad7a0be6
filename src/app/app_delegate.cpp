#include "app/app_delegate.h"

#include "app/app_notifications.h"
#include "app/app_state.h"
#include "app/app_windows.h"
#include "app/launch_event.h"
#include "core/attention_queue.h"
#include "core/usage_events.h"
#include "platform/clock.h"
#include "platform/defaults.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <type_traits>

namespace nivola {

using namespace Qt::StringLiterals;

namespace {

constexpr char seenNewsKey[] = "seenNews-2.2.0";

template <typename... Args>
void call(const std::function<void(Args...)>& hook, std::type_identity_t<Args>... args)
{
    if (hook)
        hook(args...);
}

} // namespace

AppDelegate::AppDelegate(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    // The settings store reads every stored choice once.
    , m_settings(m_services.defaults, m_services.power, m_services.events)
    , m_launchAtLogin(m_services.loginItem, m_services.defaults, m_services.events)
{
    // Next, in this order, come the web API client, the updater, the outbox (its hooks
    // answering nothing until the snow world fills them) and the friends service made with the
    // client, as members, when their parts are built.

    if (m_services.describeLaunch)
        m_services.describeLaunch();

    // The media clock counts from the system's start: a young system means a start at login.
    quietStart() = decideQuietStart(m_settings.seenWelcome(), m_services.clock.now(), m_services.arguments);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    call(hooks.startCrashBookkeeping);
    call(hooks.installClickTracking);
    call(hooks.startSnowWorld);
    call(hooks.setPlantTreeHook);
    call(hooks.watchFriendRequests);
    call(hooks.startWeather);
    // Switching screens off or on makes the weather's panels anew; the value at launch does not.
    connect(
        &m_settings, &AppSettings::screensOffChanged, this,
        [this] { call(hooks.restartWeather, m_settings.shownWeather()); }, Qt::QueuedConnection);
    call(hooks.startWeatherChoosers);
    subscribeToWeatherSettings();
    call(hooks.turnDecorationsOn);
    connect(&m_settings, &AppSettings::changed, this, &AppDelegate::changed);
    sendLaunchEvent();
    call(hooks.startWatches);
    qApp->installEventFilter(this); // titled windows closing

    const auto defaultLaunchAtLogin = [this](bool onboarded) {
        if (onboarded)
            m_launchAtLogin.defaultLaunchAtLogin();
    };
    connect(&m_settings, &AppSettings::seenWelcomeChanged, this, defaultLaunchAtLogin);
    defaultLaunchAtLogin(m_settings.seenWelcome());

    if (m_settings.seenWelcome()) {
        m_services.clock.after(newsDelay, this, [this] {
            if (m_services.defaults.boolean(seenNewsKey).value_or(false) || !hooks.showNews)
                return;
            m_services.events.capture(u"whats new shown"_s);
            hooks.showNews();
        });
    }
    call(hooks.startFriendMatches);
    call(hooks.startPlayer);
    call(hooks.startReviewSnowman);
    m_reviewTimer
        = m_services.clock.start(reviewInterval, Clock::Repeat::repeating, [this] { call(hooks.askForReview); });
    m_services.clock.after(wallpaperRepairDelay, this, [this] { call(hooks.repairWallpapers); });
    watchScreens();
    call(hooks.startUpdater, std::function<bool()>(&titledWindowVisible));
    call(hooks.startWallpaperStore, !m_settings.seenWelcome());
}

// The weather controller follows the settings that shape the weather, each time on a later
// turn of the event loop, the first right after subscribing.
void AppDelegate::subscribeToWeatherSettings()
{
    const auto storm = [this] { call(hooks.setStorm, m_settings.snowDensity()); };
    connect(&m_settings, &AppSettings::shownWeatherChanged, this, storm, Qt::QueuedConnection);
    connect(&m_settings, &AppSettings::heavySnowChanged, this, storm, Qt::QueuedConnection);
    connect(&m_settings, &AppSettings::outsideHeavyChanged, this, storm, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, storm, Qt::QueuedConnection);

    const auto lightning = [this] { call(hooks.setLightning, m_settings.showsLightning()); };
    connect(&m_settings, &AppSettings::lightningChanged, this, lightning, Qt::QueuedConnection);
    connect(&m_settings, &AppSettings::outsideLightningChanged, this, lightning, Qt::QueuedConnection);
    connect(&m_settings, &AppSettings::matchWeatherChanged, this, lightning, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, lightning, Qt::QueuedConnection);

    const auto rainbow = [this] { call(hooks.setRainbow, m_settings.rainbow()); };
    connect(&m_settings, &AppSettings::rainbowChanged, this, rainbow, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, rainbow, Qt::QueuedConnection);
}

void AppDelegate::sendLaunchEvent()
{
    LaunchFacts facts;
    facts.quiet = quietStart();
    facts.atLogin = m_services.clock.now() < loginUptime;
    facts.launchAtLogin = m_launchAtLogin.loginItemEnabled();
    if (hooks.savedDecorationCount)
        facts.decorations = hooks.savedDecorationCount();
    m_services.events.capture(u"app opened"_s, launchEventProperties(m_settings, facts));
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
    m_screenSettle
        = m_services.clock.start(screenChangeSettle, Clock::Repeat::once, [this] { call(hooks.repairWallpapers); });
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
    call(hooks.installUpdateOnQuit);
    call(hooks.stopCrashBookkeeping);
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
    if (!hooks.snowWorldExists || !hooks.snowWorldExists())
        return;
    if (hooks.treesReady && hooks.treesReady()) {
        // Held back while the game has the user's attention; the snow world grows it later.
        const auto queued = [self = QPointer(this)] {
            if (self)
                call(self->hooks.growTreeQueued);
        };
        if (!m_services.attention.waitForFocus(u"grow tree"_s, queued))
            call(hooks.growTreeNow);
        return;
    }
    if (attempt >= lastTreeAttempt) {
        const Weather shown = m_settings.shownWeather();
        m_services.events.capture(u"decorate tree failed"_s, {{u"shown"_s, shown ? rawValue(*shown) : u"none"_s}});
        return;
    }
    m_services.clock.after(treeRetryDelay, this, [this, attempt] { growTree(attempt + 1); });
}

} // namespace nivola
