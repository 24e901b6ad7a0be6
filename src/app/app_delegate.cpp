/*
 * Builds the program's long-lived controllers and ties them together with references, raw pointers
 * and callbacks. The constructor makes the settings, the API client and the accounts; the launch
 * then opens the desktop and puts the friends, snow world, decorations, weather, wallpapers, news,
 * updater and online play on it, in an order where a step uses what earlier steps made. Callbacks
 * that need a controller made later look it up when they run and check it for null. Afterwards the
 * class mostly reacts: to listed friend requests, timers, hidden windows, a second launch and the
 * wish for a tree.
 */
#include "app/app_delegate.h"

#include "app/app_log.h"
#include "app/app_notifications.h"
#include "app/app_state.h"
#include "app/app_windows.h"
#include "app/controller_weather_view.h"
#include "app/decorate_picker_panel.h"
#include "app/desk_christmas_news.h"
#include "app/desk_glacivar.h"
#include "app/desk_review_snowman.h"
#include "app/desk_snow_world.h"
#include "app/desk_wallpapers.h"
#include "app/launch_event.h"
#include "app/layer.h"
#include "app/news_pictures.h"
#include "app/placed_decorations.h"
#include "app/player_account.h"
#include "app/updates_slot.h"
#include "core/attention_queue.h"
#include "core/launch_info.h"
#include "core/machine_identity.h"
#include "core/random_source.h"
#include "core/service_addresses.h"
#include "core/usage_events.h"
#include "core/usage_properties.h"
#include "deskkit/desk_clock.h"
#include "friends/friend_request_snowman.h"
#include "friends/friends.h"
#include "game/avatars.h"
#include "game/game_resources.h"
#include "kit/window_visibility.h"
#include "network/account.h"
#include "network/click_tracking.h"
#include "network/crashes.h"
#include "network/outside_weather.h"
#include "network/request_runner.h"
#include "network/weather_watch.h"
#include "onboarding/onboarding_papers.h"
#include "platform/accessibility_options.h"
#include "platform/application_quits.h"
#include "platform/clock.h"
#include "platform/coordinate_space.h"
#include "platform/defaults.h"
#include "platform/desktop.h"
#include "platform/idle_system.h"
#include "platform/machine_info.h"
#include "platform/outside_clicks.h"
#include "platform/pointer_motion.h"
#include "platform/power_source.h"
#include "platform/software_renderer.h"
#include "platform/termination.h"
#include "play/first_play.h"
#include "play/friend_play.h"
#include "play/match_chat.h"
#include "play/player.h"
#include "trees/tree_art.h"
#include "updates/install_layout.h"
#include "updates/signing_keys.h"
#include "updates/updates.h"
#include "wallpapers/paper.h"
#include "weather/game_watch.h"
#include "weather/random_weather.h"
#include "weather/saver_picture.h"
#include "weather/screen_saver.h"
#include "weather/season_weather.h"
#include "weather/snow_controller.h"
#include "weather/snow_renderer.h"
#include "weather/snowball_feed.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace nivola::app {

using namespace Qt::StringLiterals;

// Members are initialised in the header's order, so m_services is filled before the settings, the
// API client and the rest borrow from it. The body therefore reads m_services, as the parameter
// has been moved from. Parts not handed in stay null until the launch or the first use makes them.
// m_onboardedAtLaunch keeps the answer from this moment, whatever the user finishes later in the
// run.
AppDelegate::AppDelegate(Services services, DeskParts parts, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    // The settings store reads every stored choice once.
    , m_settings(m_services.defaults, m_services.power, m_services.events)
    , m_api(m_services.requests, m_services.events)
    , m_launchAtLogin(m_services.loginItem, m_services.defaults, m_services.events)
    , m_account(std::make_unique<Account>(Account::standardPath(), m_api))
    , m_snowWorld(std::move(parts.snowWorld))
    , m_decorations(std::move(parts.decorations))
    , m_decoratePicker(std::move(parts.decoratePicker))
    , m_reviewSnowman(std::move(parts.reviewSnowman))
    , m_onboardedAtLaunch(m_settings.seenWelcome())
    , m_christmasNews(std::move(parts.christmasNews))
    , m_game(std::move(parts.game))
    , m_player(std::make_unique<play::Player>(m_services.defaults, m_services.clock))
{
    // The identity and the launch properties are set here so that they are in place before the
    // launch captures its first event.
    m_services.events.setDistinctID(machineID());
    m_services.events.setLaunchProperties(
        superProperties(m_services.defaults, macModelName(), m_services.power.hasBattery()));

    // The media clock counts from the system's start: a young system means a start at login.
    quietStart() = decideQuietStart(m_settings.seenWelcome(), m_services.clock.now(), m_services.arguments);
}

// Defined here because the header only forward-declares many of the types its unique_ptrs hold,
// and deleting those needs the full types. Members go in reverse order of declaration, so a
// controller declared after what it borrows is gone before it.
AppDelegate::~AppDelegate() = default;

// The order of the steps is the contract: the desktop comes before everything that stands on it,
// the friends before the snow world, the snow world before the weather, and the decorations before
// the launch event that counts them. Nothing here guards against a second call.
void AppDelegate::applicationDidFinishLaunching()
{
    // Started before the other controllers and stopped as the last step of
    // applicationWillTerminate, so the rest of the run lies between the two.
    m_services.crashes.start();
    m_clickTracking
        = std::make_unique<ClickTracking>(m_services.events, m_services.clock, MachineInfo().computerName(), this);
    m_clickTracking->install(*QCoreApplication::instance());

    // The desktop the snow world and then the weather stand on; the desk's controllers are made
    // here unless they were handed in.
    m_desktop = Desktop::open(m_services.clock);
    // The windows' animated backdrops pause while other windows cover them.
    WindowVisibility::followWindows(&m_desktop->windows());
    // Made from the desktop's input and frames, and handed by reference to the snow world, the
    // decorations and the game as their frame source, so it must exist before any of them is made.
    m_deskClock = std::make_unique<DeskClock>(m_services.clock, m_desktop->input(), &m_desktop->frames());
    startFriends();
    // A snow world handed to the constructor is kept and only wired up below; the same holds for
    // the decorations.
    if (!m_snowWorld)
        m_snowWorld = makeSnowWorld();
    // The snow world gets a plain pointer. m_friends is declared before m_snowWorld, so it is
    // still there when the snow world is destroyed.
    m_snowWorld->setFriends(m_friends.get());
    m_snowWorld->serveOutbox(m_outbox);
    // makeDecorations also makes the picker. A handed-in picker thus stays only when the
    // decorations were handed in with it.
    if (!m_decorations)
        makeDecorations();
    // The callback is stored by another object, so it holds a QPointer and does nothing once the
    // delegate is gone.
    m_decorations->setPlantTree([self = QPointer(this)] {
        if (self)
            self->decorateTree();
    });
    // The weather follows the settings that shape it by itself from here on, and the screen saver
    // watches the idle time.
    startWeather();
    startChoosers();
    startWallpapers();
    m_decorations->setOn(true);
    // Connected after the desk's controllers are made, so setting changes during the steps above
    // do not come out as this class's changed signal.
    connect(&m_settings, &AppSettings::changed, this, &AppDelegate::changed);
    sendLaunchEvent();
    startWatches();
    qApp->installEventFilter(this); // titled windows closing

    // Used twice below: the signal covers a user who finishes the welcome during this run, the
    // direct call one who had finished it before. For the latter it runs at each launch.
    const auto defaultLaunchAtLogin = [this](bool onboarded) {
        if (onboarded)
            m_launchAtLogin.defaultLaunchAtLogin();
    };
    connect(&m_settings, &AppSettings::seenWelcomeChanged, this, defaultLaunchAtLogin);
    defaultLaunchAtLogin(m_settings.seenWelcome());

    startReviews();
    startNews();
    startUpdates();
    // Comes after the desktop and the question snowman are made, since the online play started
    // from here borrows both.
    startPlayer();
}

// The first-play gate and the friend play are made with or without a server, so their accessors
// are filled after the launch in either case.
void AppDelegate::startPlayer()
{
    // A build that names no web API has no online account: the player's calls then say so.
    // Each name the account saves becomes the friend name too, so friends and opponents see one name.
    if (!m_api.hasServer()) {
        qCInfo(lcApp) << "no web API named: the player account stays offline";
    } else {
        // The friends service is held through a QPointer: a name saved after it has gone is simply
        // not passed on.
        m_player->start(m_api, [friends = QPointer<Friends>(m_friends.get())](const QString& name) {
            if (friends)
                friends->adoptName(name);
        });
    }
    // Borrows the player and the compositor. m_firstPlay is declared after both m_player and
    // m_desktop, so it is destroyed before them.
    m_firstPlay = std::make_unique<play::FirstPlay>(play::FirstPlay::Services{*m_player, m_services.defaults,
        m_services.clock, [this](int avatar) { return avatarImage(avatar); }, compositor()});
    startOnlinePlay();
}

// An empty base address is logged and still passed on; the controller is made and started all the
// same.
void AppDelegate::startOnlinePlay()
{
    const QUrl base = playBase();
    if (base.isEmpty())
        qCInfo(lcApp) << "no play server named: invitations do not arrive and online matches cannot start";
    m_friendPlay = std::make_unique<play::FriendPlay>(play::FriendPlay::Services{
        .api = m_api,
        .account = *m_account,
        .clock = m_services.clock,
        .usage = m_services.events,
        .player = *m_player,
        .base = base,
        .screen = &m_desktop->screen(),
        .snowman = m_questionSnowman.get(),
        .ensureName =
            [self = QPointer(this)](std::function<void()> then) {
                // If the delegate or the gate is gone, the continuation is dropped without being
                // called, so nothing that waits for a name may rely on it running.
                if (self && self->m_firstPlay)
                    self->m_firstPlay->ensureName(std::move(then));
            },
        .startOnline =
            [this](std::shared_ptr<play::GameLink> link) {
                // The chat is built from *link before the link is moved into the game; after the
                // move this pointer is null. Moving the shared_ptr leaves the link object where it
                // is, so what the chat was given still refers to the same object.
                auto chat = std::make_unique<play::MatchChat>(
                    play::MatchChat::Services{m_services.clock, *m_player,
                        [this](int avatar) { return avatarImage(avatar); }, &m_desktop->frontmost()},
                    *link);
                game().startOnline(std::move(link), std::move(chat));
            },
        .stripOpen = [this] { return game().isOpen(); },
        .closeStrip = [this] { game().close(); },
        .seed = {},
    });
    m_friendPlay->start();
}

// Made on first use from members the constructor already filled, so it can be asked for before the
// launch. Later calls return the same object.
PlayerAccount& AppDelegate::playerAccount()
{
    if (!m_playerAccount) {
        m_playerAccount = std::make_unique<PlayerAccount>(
            *m_player, m_services.defaults, m_services.clock, [this](int avatar) { return avatarImage(avatar); });
    }
    return *m_playerAccount;
}

// The resources and the avatars are made at the first picture asked for and kept for the run. The
// resources come first because the avatars are built on them, and the header's order takes them
// down the other way round.
QImage AppDelegate::avatarImage(int avatar)
{
    if (!m_avatars) {
        m_avatarResources = std::make_unique<game::GameResources>();
        m_avatars = std::make_unique<game::Avatars>(*m_avatarResources);
    }
    return m_avatars->avatarImage(avatar);
}

// Reads through m_desktop, which is null until the launch opens it, so it must not be called
// earlier.
const Compositor& AppDelegate::compositor() const
{
    return m_desktop->compositor();
}

// Needs the open desktop. The question snowman is made before the signal is connected because
// offerRequest uses it without a check.
void AppDelegate::startFriends()
{
    m_friends = std::make_unique<Friends>(Friends::Services{
        .api = m_api,
        .account = *m_account,
        .defaults = m_services.defaults,
        .clock = m_services.clock,
        .screen = m_desktop->screen(),
        .events = m_services.events,
    });
    m_questionSnowman = std::make_unique<FriendRequestSnowman>(FriendRequestSnowman::Services{
        .figures = {m_desktop->levels(), m_desktop->compositor(), m_services.clock},
        .attention = m_services.attention,
        .events = m_services.events,
        .stillAsked =
            [this](qint64 id) {
                // A question is still open when the service lists the request and no answer to it
                // is under way. If request 7 has just been accepted but a sync lists it again, 7
                // is in m_answering and the result is false.
                return !m_answering.contains(id)
                    && std::ranges::any_of(
                        m_friends->requests(), [id](const FriendRequest& request) { return request.id == id; });
            },
        .screen = []() -> std::optional<QRect> {
            // Asked anew at each call, as the primary screen can change while the program runs;
            // with no screen at all the result is empty.
            const QScreen* screen = QGuiApplication::primaryScreen();
            return screen ? std::optional(screen->geometry()) : std::nullopt;
        },
    });
    connect(m_friends.get(), &Friends::requestsListed, this, &AppDelegate::offerRequest);
}

// Looks at the front of the list alone. With requests 7 and 9 listed and the answer to 7 on its
// way, nothing is shown now; 9 gets its turn when a later listing has it in front.
void AppDelegate::offerRequest()
{
    if (m_friends->requests().empty())
        return;
    const FriendRequest first = m_friends->requests().front();
    // Answered already: a sync that crossed the answer lists it still.
    if (m_answering.contains(first.id))
        return;
    // The callback keeps the id by value, since the list may have changed by the time the user
    // answers.
    m_questionSnowman->showRequest(first.id, first.from, [self = QPointer(this), id = first.id](bool accept) {
        if (self)
            self->answerRequest(id, accept);
    });
}

// Marks the request as being answered, waits for the server, then takes the mark away. The mark is
// what keeps offerRequest and stillAsked from bringing the question up again in between.
QCoro::Task<> AppDelegate::answerRequest(qint64 id, bool accept)
{
    const QPointer self(this);
    // Taken before the wait because the delegate may be destroyed during it. The usage events must
    // outlive the delegate, so this reference still holds afterwards, while members may be touched
    // only behind the check of self.
    UsageEvents& events = m_services.events;
    m_answering.insert(id);
    try {
        co_await m_friends->answer(id, accept);
    } catch (const ServerError& error) {
        // The server's error ends here, so the code below runs after a success and after such a
        // failure alike.
        events.reportError(
            u"friend request answer"_s, ReportedError{QString::fromUtf8(error.what()), {}, std::nullopt});
    }
    // Once the mark is gone, a request whose answer failed can be offered again at the next
    // listing.
    if (self)
        self->m_answering.erase(id);
}

// Needs the desktop and the desk clock, which the launch makes just before.
std::unique_ptr<DeskWorld> AppDelegate::makeSnowWorld()
{
    const Snowballs::Services services{
        .settings = m_settings,
        .defaults = m_services.defaults,
        .clock = m_services.clock,
        .frames = *m_deskClock,
        .events = m_services.events,
        .attention = m_services.attention,
        .input = m_desktop->input(),
        .windows = m_desktop->windows(),
        .coordinates = &CoordinateSpace::current,
        .figures = {m_desktop->levels(), m_desktop->compositor(), m_services.clock},
    };
    // The review snowman comes later in the launch; a gift opened before it asks nobody.
    const auto askReview = [this](const QString& reason, double delay) {
        // Passes false for strict, unlike the hourly check in startReviews, which passes true.
        if (m_reviewSnowman)
            m_reviewSnowman->ask(reason, false, delay);
    };
    return std::make_unique<DeskSnowWorld>(services, m_desktop.get(), askReview);
}

std::unique_ptr<ReviewPort> AppDelegate::makeReviewSnowman()
{
    return std::make_unique<DeskReviewSnowman>(DeskReviewSnowman::Services{
        .defaults = m_services.defaults,
        .clock = m_services.clock,
        .attention = m_services.attention,
        .events = m_services.events,
        .api = m_api,
        .figures = {m_desktop->levels(), m_desktop->compositor(), m_services.clock},
        .frontmost = m_desktop->frontmost(),
        .docks = &m_desktop->docks(),
    });
}

// Made at the first call and kept. Any question about the strip counts as one, so friend play
// asking whether it is open makes it too. It reads the desktop and the desk clock, so the first
// call without a handed-in game must come after they exist.
GamePort& AppDelegate::game()
{
    if (!m_game) {
        m_game = std::make_unique<DeskGlacivar>(DeskGlacivar::Services{
            .defaults = m_services.defaults,
            .clock = m_services.clock,
            .events = m_services.events,
            .attention = m_services.attention,
            .levels = m_desktop->levels(),
            .compositor = m_desktop->compositor(),
            .input = m_desktop->input(),
            .frames = *m_deskClock,
        });
    }
    return *m_game;
}

// The decorations are kept under their concrete type until the picker is built, because the picker
// needs more of them than the port that m_decorations holds.
void AppDelegate::makeDecorations()
{
    auto placed = std::make_unique<PlacedDecorations>(Decorations::Services{
        .defaults = m_services.defaults,
        .clock = m_services.clock,
        .frames = *m_deskClock,
        .events = m_services.events,
        .input = m_desktop->input(),
        .screen = m_desktop->screen(),
        .pointerMotion = &PointerMotion::watch,
        .windows = m_desktop->windows(),
        .random = RandomSource::system(),
        .screens = &currentDecorationScreens,
        .coordinates = &CoordinateSpace::current,
        .figures = {m_desktop->levels(), m_desktop->compositor(), m_services.clock},
    });
    m_decoratePicker = std::make_unique<DecoratePickerPanel>(*placed,
        DecoratePanel::Services{
            .decorations = placed->decorations(),
            .events = m_services.events,
            .clock = m_services.clock,
            .input = m_desktop->input(),
            .levels = m_desktop->levels(),
            .compositor = m_desktop->compositor(),
            .screens = &currentDecorationScreens,
            .coordinates = &CoordinateSpace::current,
            .outsideClicks = &OutsideClicks::make,
            .treeIcon = TreeArt::tileIcon(),
        });
    // Moving the pointer does not move the object, so the picker's reference stays valid. The
    // picker is declared after the decorations and goes first.
    m_decorations = std::move(placed);
}

// The snow world must exist, as the weather takes a pointer to its feed. Once m_weather is set,
// launched() answers true, although later launch steps are still to run.
void AppDelegate::startWeather()
{
    // Made before the weather, which gets a plain pointer to it, and declared before it so that it
    // is destroyed later.
    m_quits = std::make_unique<ApplicationQuits>(m_desktop->windows(), m_entries);
    m_weather = SnowController::onDesktop(m_settings, &m_snowWorld->feed(), *m_desktop, m_services.clock,
        m_services.power, m_services.events, m_quits.get());
    m_screenSaver = std::make_unique<ScreenSaver>(ScreenSaver::Services{.defaults = m_services.defaults,
        .clock = m_services.clock,
        .events = m_services.events,
        .settings = m_settings,
        .idle = m_desktop->idle(),
        .screen = m_desktop->screen(),
        .frontmost = m_desktop->frontmost(),
        .compositor = m_desktop->compositor(),
        .levels = m_desktop->levels(),
        .snowRenderer = &SnowRenderer::shared,
        // The file the desktop shows on the screen, else its part of the root window's picture.
        .desktopImage =
            [this, &background = m_desktop->background()](const QScreen& screen) {
                // The wallpapers are made after the screen saver in the launch, so this is checked
                // at each call.
                if (m_wallpapers) {
                    if (const std::optional<QString> file = m_wallpapers->pictureOn(screen)) {
                        // The screen's geometry is in logical units and the picture is wanted in
                        // device pixels: 1920 by 1080 at a ratio of 1.5 gives 2880 by 1620.
                        const QSize pixels = (QSizeF(screen.geometry().size()) * screen.devicePixelRatio()).toSize();
                        QImage picture = fillingPicture(*file, pixels);
                        // A file that gives no picture falls through to the desktop's own picture
                        // below.
                        if (!picture.isNull())
                            return picture;
                    }
                }
                return desktopPictureOn(background, screen);
            },
        .reduceMotion = m_desktop->accessibility().reduceMotion(),
        .paintSnow = openGlInSoftware()});
}

// The weather chosen for the user: by the weather outside, at random or by the season.
void AppDelegate::startChoosers()
{
    // The choosers all work on the same settings object, and the launch calls nothing further on
    // them: making them is enough, and keeping them in members holds them for the run.
    m_outside
        = std::make_unique<OutsideWeather>(m_settings, m_api, m_services.clock, m_desktop->screen(), m_services.events);
    m_random = std::make_unique<RandomWeather>(m_settings, m_services.clock, Random::fromSystem());
    m_season = std::make_unique<SeasonWeather>(m_settings, m_services.clock, m_desktop->screen());
}

void AppDelegate::startWallpapers()
{
    // The last argument is true for a user who has not finished the welcome when the launch gets
    // here.
    m_wallpapers = std::make_unique<DeskWallpapers>(
        DeskWallpapers::Services{
            .settings = m_settings,
            .defaults = m_services.defaults,
            .clock = m_services.clock,
            .events = m_services.events,
            .requests = m_services.requests,
            .screen = m_desktop->screen(),
            .windows = m_desktop->windows(),
            // The review snowman comes later in the launch.
            .askReview =
                [this](const QString& reason, bool strict, double delay) {
                    if (m_reviewSnowman)
                        m_reviewSnowman->ask(reason, strict, delay);
                },
            .folder = wallpapers::folder(),
            .shipped = shippedWallpapers(),
        },
        !m_settings.seenWelcome());
}

void AppDelegate::sendLaunchEvent()
{
    // Gathers facts that other steps have settled: the quiet start was decided in the constructor,
    // and the saved count needs the decorations to be made.
    LaunchFacts facts;
    facts.quiet = quietStart();
    facts.atLogin = m_services.clock.now() < loginUptime;
    facts.launchAtLogin = m_launchAtLogin.loginItemEnabled();
    facts.decorations = m_decorations->savedCount();
    m_services.events.capture(u"app opened"_s, launchEventProperties(m_settings, facts));
}

void AppDelegate::startWatches()
{
    // The view wraps the running weather for the watch below, which borrows it, so the weather has
    // to be started first and the view made before the watch.
    m_weatherView = std::make_unique<ControllerWeatherView>(*m_weather);
    m_watch = std::make_unique<WeatherWatch>(m_settings, *m_weatherView, m_services.clock, m_services.events);
    m_games = std::make_unique<GameWatch>(
        m_settings, m_desktop->frontmost(), m_entries, m_services.clock, m_services.events);
}

// The review snowman notes this launch and, every hour, looks whether the review is due.
void AppDelegate::startReviews()
{
    // Until this line the callbacks given to the snow world and the wallpapers find no snowman,
    // unless one was handed in, and drop their request.
    if (!m_reviewSnowman)
        m_reviewSnowman = makeReviewSnowman();
    m_reviewSnowman->noteLaunch();
    // The first check comes one interval after the launch, not at once: a run of 50 minutes makes
    // none, one of two and a half hours makes two, at 3600 and 7200 seconds. The timer is declared
    // after the snowman it calls, so it is destroyed first.
    m_reviewTimer = m_services.clock.start(
        reviewInterval, Clock::Repeat::repeating, [this] { m_reviewSnowman->ask(u"days"_s, true, reviewDelay); });
}

// Tests the answer kept by the constructor, not the live setting, so finishing the welcome in this
// run does not bring the news. A handed-in news part is held back in the same way.
void AppDelegate::startNews()
{
    // Never over the first-run pages: a click there would use up the release's news before the
    // user knows the program.
    if (!m_onboardedAtLaunch)
        return;
    if (!m_christmasNews) {
        // The desktop card shows the picture of the screen the user is on, from the file the
        // screen saver reads, else what the screen shows.
        m_newsPictures = std::make_unique<NewsPictures>(NewsPictures::Services{
            .papers = {}, .desktop = [this] {
                const CoordinateSpace space = CoordinateSpace::current();
                // Finds the screen from the active window's frame and the pointer, both read when
                // the picture is asked for. No index means no screen, and the result below then
                // stays empty.
                const std::optional<std::size_t> index = userScreen(
                    space, activeWindowFrame(m_desktop->frontmost(), m_desktop->windows()), QPointF(QCursor::pos()));
                // Turns the index into Qt's screen by a point surely inside it: a screen at 1920,
                // 0 that is 1920 by 1080 is looked up at 2880, 540.
                const QPointer<QScreen> screen
                    = index ? QGuiApplication::screenAt(space.screens().at(*index).geometry.center()) : nullptr;
                NewsDesktopPicture where;
                if (!screen)
                    return where;
                if (m_wallpapers)
                    where.file = m_wallpapers->pictureOn(*screen);
                where.shown = [screen, &background = m_desktop->background()] {
                    // This runs later than the lookup, and the screen may have been unplugged by
                    // then; the QPointer is null in that case and an empty image is returned.
                    return screen ? desktopPictureOn(background, *screen) : QImage();
                };
                return where;
            }});
        // Takes its picture sources from m_newsPictures, which therefore has to be made first.
        m_christmasNews = std::make_unique<DeskChristmasNews>(news::NewsOpener::Services{
            .panel = {.defaults = m_services.defaults,
                .events = m_services.events,
                .figures = {m_desktop->levels(), m_desktop->compositor(), m_services.clock},
                .seenKey = seenNewsKey(),
                .pointAtTray = &pointAtTray,
                .cards = {},
                .reduceMotion = [desktop = m_desktop.get()] { return desktop->accessibility().reduceMotion(); },
                .pictures = m_newsPictures->sources()},
            .attention = m_services.attention,
            .mainScreen = &primaryScreenFrame,
        });
    }
    m_newsTimer = m_services.clock.start(newsDelay, Clock::Repeat::once, [this] {
        // Looked up when the timer fires, not when it is set, so news seen during the delay is not
        // shown again. A key that was never stored counts as not seen.
        if (m_services.defaults.boolean(seenNewsKey()).value_or(false))
            return;
        m_services.events.capture(u"whats new shown"_s);
        m_christmasNews->show();
    });
}

// Installed on the application, so it sees the events of all objects in the GUI thread; the cheap
// type test comes first for that reason.
bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // A window the program hides (closing it included) is about to go; one the window manager
    // minimises only gets a spontaneous hide.
    if (event->type() == QEvent::Hide && !event->spontaneous() && watched->isWidgetType()) {
        // The cast relies on the isWidgetType test above. Child widgets and windows without a
        // title bar are then left out.
        const auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && hasTitleBar(*widget))
            windowWillClose();
    }
    // The filter just watches: returning true would swallow the event and the widget would never
    // get it.
    return false;
}

// The stored time doubles as a flag. It is cleared at the first close, so a further hide before
// the main window is shown again reports nothing.
void AppDelegate::windowWillClose()
{
    if (!mainWindowShownAt())
        return;
    mainWindowShownAt().reset();
    m_services.events.enterPlace(u"closed"_s);
    // The taskbar entry goes with the main window itself: nothing else to release.
}

// The updater is null when the program ends before the launch has made it.
void AppDelegate::applicationWillTerminate()
{
    // A staged update is swapped in on the way out; the next start runs it.
    if (m_updates)
        m_updates->install(u"quit"_s);
    m_services.crashes.stop();
}

// The self-updater checks now and every four hours, and installs while the user is away.
void AppDelegate::startUpdates()
{
    // Handed to the updater by reference, so it is made first and, by the header's order,
    // destroyed after it.
    m_updateNetwork = std::make_unique<QNetworkAccessManager>();
    m_updates = std::make_unique<Updates>(Updates::Services{
        .clock = m_services.clock,
        .events = m_services.events,
        .runner = m_services.requests,
        .apiBase = m_api.baseURL(),
        .network = *m_updateNetwork,
        .keys = m_services.updateKeys,
        .layout = InstallLayout::forUser(),
        .program
        = m_services.updatedProgram.isEmpty() ? QCoreApplication::applicationFilePath() : m_services.updatedProgram,
        .pid = QCoreApplication::applicationPid(),
        .version = appVersion(),
        .build = appBuild(),
        .idleSeconds = [&idle = m_desktop->idle()] { return idle.idleSeconds(); },
        .screen = &m_desktop->screen(),
        // The release comes with the trust the web API's requests have.
        .download = {.tls = m_services.requests.tls()},
        .packaged = &nivola::updates::packaged,
        .relaunch = &nivola::updates::relaunch,
        .quit = &quitProgram,
    });
    // Set before start() so that the first check can already ask it. A hidden window or one
    // without a title bar does not count as open.
    m_updates->windowOpen = [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(),
            [](const QWidget* window) { return window->isVisible() && hasTitleBar(*window); });
    };
    m_updatesSlot = std::make_unique<UpdatesSlot>(*m_updates);
    m_updates->start();
}

// Asks for the main window through a shared signal instead of opening it here, so this class needs
// no knowledge of the window itself.
bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    if (!hasVisibleWindows)
        Q_EMIT AppNotifications::shared().openNivola();
    return true;
}

void AppDelegate::decorateTree()
{
    // Read before the weather is changed, so the event tells what was on screen when the user
    // asked. No weather at all counts as not snowing.
    const bool snowing = m_settings.shownWeather() == ScreenWeather::snow;
    m_services.events.capture(u"decorate tree"_s, {{u"snowing"_s, snowing}});
    if (!snowing)
        m_settings.setWeather(ScreenWeather::snow);
    // Weather switched on just now may have no ledges yet, which is why this starts a series of
    // tries.
    growTree(0);
}

void AppDelegate::growTree(int attempt)
{
    // A tree needs the trees running and a ledge to stand on; both are tested at each try.
    TreeGrowing& trees = m_snowWorld->trees();
    if (trees.running() && trees.hasLedges()) {
        // The queue may run this later, so the action fetches the trees again instead of keeping
        // the reference. Handing it over ends the series of tries.
        m_services.attention.runOrQueue(u"grow tree"_s, this, [this] { m_snowWorld->trees().grow(); });
        return;
    }
    // Tested after the conditions for growing, so attempt 16 can still succeed. Counting from 0,
    // that makes 17 looks with 16 waits of half a second: the series gives up about 8 seconds
    // after it began.
    if (attempt >= lastTreeAttempt) {
        // The failure is reported with the weather then shown, or "none", which tells whether the
        // snow ever came on.
        const Weather shown = m_settings.shownWeather();
        m_services.events.capture(u"decorate tree failed"_s, {{u"shown"_s, shown ? rawValue(*shown) : u"none"_s}});
        return;
    }
    m_services.clock.after(treeRetryDelay, this, [this, attempt] { growTree(attempt + 1); });
}

} // namespace nivola::app
