/*
 * Joins the delegate's controllers to the main window and the tray menu. The constructor only
 * stores the window's factory and the connections; launch() puts up the tray icon, runs the
 * delegate's launch and then opens the window, whose factory relies on what that launch made. Menu
 * actions arrive through the MenuActions overrides and go on to the delegate, the visits by way of
 * the attention queue. The menu is first built before the launch, so summonTrain(),
 * friendDestinations() and decorateIcon() test launched() and give an empty answer until then.
 */
#include "app/nivola_app.h"

#include "app/app_notifications.h"
#include "app/app_state.h"
#include "app/app_windows.h"
#include "app/desk_wallpapers.h"
#include "app/friend_request_ids.h"
#include "app/layer.h"
#include "app/menu_bar_pointer.h"
#include "app/no_tray_notice.h"
#include "app/player_account.h"
#include "app/pointer_view.h"
#include "app/status_item.h"
#include "core/analytics_events.h"
#include "core/attention_queue.h"
#include "fight/snowman_fight.h"
#include "friends/friends.h"
#include "friends/friends_tab.h"
#include "network/account.h"
#include "network/crashes.h"
#include "network/request_runner.h"
#include "news/changelog_tab.h"
#include "onboarding/onboarding_papers.h"
#include "onboarding/onboarding_view.h"
#include "platform/accessibility_options.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/desktop_notifications.h"
#include "platform/folder_icon_marks.h"
#include "platform/power_source.h"
#include "platform/program_location.h"
#include "platform/termination.h"
#include "platform/xdg_autostart.h"
#include "play/friend_play.h"
#include "play/leaderboard_tab.h"
#include "visitors/santa/santa_figure.h"
#include "visitors/train/train_figure.h"
#include "visitors/train/train_panel.h"
#include "visitors/visitors.h"
#include "wallpapers/folder_icons.h"
#include "windows/main_view.h"

#include <QCoreApplication>
#include <QSystemTrayIcon>

namespace nivola::app {

using namespace Qt::StringLiterals;

// The header declares m_delegate first, so it is built before the members whose initialisers read
// it and destroyed after them. The lambdas given to the shell and the messages capture this and
// look things up when called: the e-mail address, for one, is the account's at that moment, not
// the one at construction.
NivolaApp::NivolaApp(AppDelegate::Services services, AppDelegate::DeskParts parts, QObject* parent)
    : QObject(parent)
    , m_delegate(std::move(services), std::move(parts))
    , m_thumbnails(wallpapers::folder(), shippedWallpapers())
    , m_shell(m_delegate.launchAtLogin(), m_delegate.requests(), [this] { quit(); })
    , m_messages({m_delegate.api(), [this](const QString& text) { m_delegate.snowWorld().wishes().start(text); },
          [this] { return m_delegate.account().email(); }})
{
    // The window's tabs stand on what the launch makes.
    m_mainWindow.mainWindowFactory = [this]() -> QWidget* {
        // Before the launch the friends service does not exist, and the view below takes
        // references to it. A null result tells the scene there is nothing to show yet.
        if (!m_delegate.launched())
            return nullptr;
        // A recipe handed to MainView, not a view made here. The paper list is worked out each
        // time it runs, while reduceMotion goes over as a function and so reads the system's
        // option whenever it is called.
        const auto onboarding = [this](QWidget* window) -> QWidget* {
            return new OnboardingView(
                {
                    .settings = m_delegate.settings(),
                    .events = m_delegate.events(),
                    .clock = m_delegate.clock(),
                    .compositor = m_delegate.compositor(),
                    .thumbnails = m_thumbnails,
                    .papers = onboardingPapers(wallpapers::folder(), shippedWallpapers()),
                    .reduceMotion = [] { return AccessibilityOptions::system().reduceMotion(); },
                },
                window);
        };
        // Filling in the services calls folderIcons() and friendRequests(), so both are made with
        // the first view and the same objects serve a later one. The friends and leaderboard tabs
        // are passed as functions, which leaves the view to choose when they are built.
        return new MainView(
            WindowServices{
                .settings = m_delegate.settings(),
                .events = m_delegate.events(),
                .clock = m_delegate.clock(),
                .screenSaver = m_delegate.screenSaver(),
                .thumbnails = m_thumbnails,
                .shell = m_shell,
                .folderIcons = &folderIcons(),
                .messages = &m_messages,
                .changelogTab = {
                    .make = [](QWidget* owner) { return new news::ChangelogTab(owner); },
                    .newestVersion = news::Changelog::newestNumber(),
                },
                .friendsTab
                = [this](Toast& toast, QWidget* tabParent) -> QWidget* { return friendsTab(toast, tabParent); },
                .friendRequests = &friendRequests(),
                .player = &m_delegate.playerAccount(),
                .leaderboardTab = [this](QWidget* tabParent) -> QWidget* {
                    return new play::LeaderboardTab({m_delegate.player(), m_delegate.firstPlay(),
                                                        [this](int avatar) { return m_delegate.avatarImage(avatar); }},
                        tabParent);
                },
                .wallpapers = &m_delegate.wallpapers().parts(),
                .sleighTeam =
                    [] {
                        return SleighTeam{santa_figure::sleighPicture(), santa_figure::deerBodyPicture(),
                            santa_figure::deerHeadPicture()};
                    },
            },
            onboarding);
    };
    // Handed over as a function, so the updater slot is read when the shell wants it rather than
    // now, before the launch has run.
    m_shell.setUpdater([this] { return m_delegate.updaterSlot(); });
    // The notifications object is shared by the whole process; with this as the receiver, Qt drops
    // both connections when the app object goes.
    connect(&AppNotifications::shared(), &AppNotifications::openNivola, this, &NivolaApp::openMainWindow);
    connect(&AppNotifications::shared(), &AppNotifications::openFriends, this, &NivolaApp::openFriends);
    // Qt emits aboutToQuit as the event loop ends, so the delegate's closing work hangs on that
    // one signal, whichever action asked to quit.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_delegate.applicationWillTerminate(); });
    // The forms fill an empty address from the one the friends' sign-in confirmed.
    connect(&m_delegate.account(), &Account::emailChanged, &m_messages, &MessageSender::emailChanged);
}

// Defaulted here, not in the header, because the unique_ptr members hold types the header only
// declares, and deleting them needs the full definitions included above.
NivolaApp::~NivolaApp() = default;

wallpapers::FolderIcons& NivolaApp::folderIcons()
{
    // The marks are made first because the icons are built on them. The header keeps the same
    // order, so the icons are destroyed before the marks.
    if (!m_folderIcons) {
        m_folderMarks = platform::desktopFolderIconMarks();
        m_folderIcons = std::make_unique<wallpapers::FolderIcons>(m_delegate.settings().defaults(), *m_folderMarks);
    }
    return *m_folderIcons;
}

FriendRequestIds& NivolaApp::friendRequests()
{
    // The friends service is made at launch, before the window.
    if (!m_friendRequests)
        m_friendRequests = std::make_unique<FriendRequestIds>(m_delegate.friends());
    return *m_friendRequests;
}

QWidget* NivolaApp::friendsTab(Toast& toast, QWidget* parent)
{
    return new FriendsTab(FriendsTab::Services{
                              .friends = m_delegate.friends(),
                              .outbox = m_delegate.outbox(),
                              .account = m_delegate.account(),
                              .toast = toast,
                              .events = m_delegate.events(),
                              // The desktop with the arriving train comes into view.
                              .closeTitledWindows =
                                  [] {
                                      // Whether a window accepts its close is not checked: one
                                      // that refuses stays open and the loop goes on to the next.
                                      for (QWidget* window : visibleTitledWindows())
                                          window->close();
                                  },
                              .trainPicture =
                                  [&defaults = m_delegate.settings().defaults()] {
                                      // Drawn once a process, the first time the card shows.
                                      static const QImage picture = TrainPanel::picture(trainLook(defaults));
                                      // The static is filled on the first call with the look the
                                      // defaults hold then. A look changed afterwards reaches this
                                      // card only in the next process.
                                      return picture;
                                  },
                          },
        parent);
}

AppDelegate::Services NivolaApp::programServices()
{
    // The session starts the installed program quietly.
    static XdgAutostart autostart(XdgAutostart::userFolder(), runningProgram(), {QString::fromLatin1(quietArgument)});
    // QCoreApplication::arguments() needs the application object, so call this only after that has
    // been made.
    return {
        .defaults = Defaults::standard(),
        .power = PowerSource::system(),
        .events = AnalyticsEvents::shared(),
        .clock = Clock::system(),
        .loginItem = autostart,
        .attention = AttentionQueue::shared(),
        .requests = RequestRunner::shared(),
        .crashes = Crashes::shared(),
        .notifications = DesktopNotifications::session(),
        .arguments = QCoreApplication::arguments(),
    };
}

void NivolaApp::launch()
{
    // Made before the delegate's launch, so the menu's first build meets a delegate that has not
    // launched.
    m_statusItem = std::make_unique<StatusItem>(m_delegate.settings(), m_delegate.events(), *this);
    // Without a tray the program has no icon to be quit from: it says so.
    m_noTray = std::make_unique<NoTrayNotice>(
        &QSystemTrayIcon::isSystemTrayAvailable, m_delegate.notifications(), m_delegate.clock());
    m_noTray->start();
    // The lines below depend on this call: the friends service they connect to is made by it.
    // Moving them above it would reach for a service that does not exist yet.
    m_delegate.applicationDidFinishLaunching();
    MenuBarPointer::shared().follow(m_delegate.compositor());
    // The game's submenu lists the friends with their presence as the friends service has them.
    connect(&m_delegate.friends(), &Friends::changed, m_statusItem.get(), &StatusItem::scheduleRebuild);
    m_thumbnails.follow(m_delegate.wallpapers().store());
    // What the launch made shows in the menu (the decoration picker's icon) from its next opening,
    // whether a setting changed meanwhile or not.
    m_statusItem->rebuild();
    // A quiet start never shows the main window; a later opening shows it as usual.
    if (quietStart())
        quietStart() = false;
    else
        openMainWindow();
}

void NivolaApp::relaunched(const QStringList& arguments)
{
    // The autostart entry or the updater starting it again: the running program stays quiet.
    if (arguments.contains(QLatin1StringView(quietArgument)))
        return;
    // Read before anything is activated, so the delegate is told how things stood when the second
    // launch came.
    const bool visible = titledWindowVisible();
    if (visible)
        activateMainWindow();
    // With no titled window showing, nothing was activated above, and the delegate gets false and
    // handles the reopening.
    m_delegate.applicationShouldHandleReopen(visible);
}

void NivolaApp::sendSnowmen()
{
    // The queue may run the closure after this method has returned. Capturing the reference is
    // still sound, since it binds to the fight itself and not to the local name. The other send
    // methods below follow the same pattern.
    SnowmanFight& fight = m_delegate.snowWorld().fight();
    m_delegate.attention().runOrQueue(u"send snowmen"_s, this, [&fight] { fight.send(); });
}

void NivolaApp::sendPlough()
{
    SnowploughDrive& plough = m_delegate.snowWorld().plough();
    m_delegate.attention().runOrQueue(u"send plough"_s, this, [&plough] { plough.send(false); });
}

void NivolaApp::sendYeti()
{
    YetiVisit& yeti = m_delegate.snowWorld().yeti();
    m_delegate.attention().runOrQueue(u"send yeti"_s, this, [&yeti] { yeti.send(); });
}

void NivolaApp::sendElves()
{
    ElvesVisit& elves = m_delegate.snowWorld().elves();
    m_delegate.attention().runOrQueue(u"send elves"_s, this, [&elves] { elves.send(); });
}

void NivolaApp::sendSanta()
{
    SantaVisit& santa = m_delegate.snowWorld().santa();
    m_delegate.attention().runOrQueue(u"send santa"_s, this, [&santa] { santa.send(true); });
}

void NivolaApp::sendTrain()
{
    DeskTrain& train = m_delegate.snowWorld().train();
    m_delegate.attention().runOrQueue(u"send train"_s, this, [&train] { train.sendTrain(); });
}

Train::Summons NivolaApp::summonTrain()
{
    // Skips the attention queue, unlike sendTrain(), because the caller needs the outcome at once.
    // Before the launch the answer is noSnow.
    return m_delegate.launched() ? m_delegate.snowWorld().train().summonTrain() : Train::Summons::noSnow;
}

void NivolaApp::playComputer()
{
    m_delegate.game().playComputer();
}

std::vector<friends::Friend> NivolaApp::friendDestinations()
{
    // The menu is first built before the launch made the friends service.
    return m_delegate.launched() ? m_delegate.friends().destinations() : std::vector<friends::Friend>{};
}

void NivolaApp::playFriend(const friends::Friend& friendEntry)
{
    // friendPlay() can be null, and then the choice does nothing; playStranger() keeps the same
    // rule.
    if (play::FriendPlay* play = m_delegate.friendPlay())
        play->playFriend(friendEntry);
}

void NivolaApp::playStranger()
{
    if (play::FriendPlay* play = m_delegate.friendPlay())
        play->playStranger();
}

bool NivolaApp::decoratePickerOpen() const
{
    return m_delegate.decoratePicker().isOpen();
}

void NivolaApp::openDecoratePicker()
{
    m_delegate.decoratePicker().open();
}

void NivolaApp::closeDecoratePicker()
{
    m_delegate.decoratePicker().close();
}

QImage NivolaApp::decorateIcon() const
{
    // The menu is first built before the launch.
    return m_delegate.launched() ? m_delegate.decoratePicker().icon() : QImage();
}

void NivolaApp::openMainWindow()
{
    // The time is written only when open() succeeds and none is recorded, so later openings keep
    // the first one. Activation follows either way, which brings an already open window forward.
    if (m_mainWindow.open() && !mainWindowShownAt())
        mainWindowShownAt() = m_delegate.clock().wallNow();
    activateMainWindow();
}

void NivolaApp::tell(const QString& title, const QString& note)
{
    m_delegate.notifications().notify(title, note);
}

void NivolaApp::openFriends()
{
    openMainWindow();
    // The cast gives null when there is no window or it is not a MainView; the tab is then left
    // unselected.
    if (auto* view = qobject_cast<MainView*>(m_mainWindow.window()))
        view->select(HomeView::Tab::friends);
}

// Reached from the tray menu, the quit key and the shell alike. Before the launch the game step is
// skipped.
void NivolaApp::quit()
{
    // An open game strip goes first, its match left as its close button leaves it; then the
    // program ends through its quit work, whatever window would rather stay.
    if (m_delegate.launched())
        m_delegate.game().close();
    quitProgram();
}

} // namespace nivola::app
