#pragma once

#include "app/launch_at_login.h"
#include "app/layer.h"
#include "app/ports/decorate_picker.h"
#include "app/ports/desk_decorations.h"
#include "app/ports/desk_world.h"
#include "app/ports/game_port.h"
#include "app/ports/news_port.h"
#include "app/ports/review_port.h"
#include "core/app_settings.h"
#include "friends/outbox.h"
#include "network/server_api.h"
#include "platform/desktop_entries.h"
#include "updates/signing_keys.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <memory>
#include <set>

namespace nivola::core {
class AttentionQueue;
class UsageEvents;
} // namespace nivola::core

namespace nivola::deskkit {
class DeskClock;
} // namespace nivola::deskkit

namespace nivola::friends {
class FriendRequestSnowman;
class Friends;
} // namespace nivola::friends

namespace nivola::network {
class Account;
class ClickTracking;
class Crashes;
class OutsideWeather;
class RequestRunner;
class WeatherWatch;
} // namespace nivola::network

namespace nivola::platform {
class ApplicationQuits;
class Clock;
class ClockTimer;
class Compositor;
class DesktopNotifications;
class Defaults;
class Desktop;
class LoginItem;
class PowerSource;
} // namespace nivola::platform

namespace nivola::weather {
class GameWatch;
class RandomWeather;
class ScreenSaver;
class SeasonWeather;
class SnowController;
} // namespace nivola::weather

namespace nivola::updates {
class Updates;
} // namespace nivola::updates

namespace nivola::windows {
class UpdaterSlot;
} // namespace nivola::windows

class QNetworkAccessManager;

namespace nivola::game {
class Avatars;
class GameResources;
} // namespace nivola::game

namespace nivola::play {
class FirstPlay;
class FriendPlay;
class Player;
} // namespace nivola::play

namespace nivola::app {

class PlayerAccount;

class ControllerWeatherView;
class DeskWallpapers;
class NewsPictures;

// The owner of the program's long-lived controllers. Its constructor makes what windows need
// from the first moment and decides whether this run starts quietly; the launch then starts
// every other controller in its order and keeps the review snowman's timer. GUI thread only.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    static constexpr double reviewInterval = 3600.0; // seconds between review checks
    static constexpr double reviewDelay = 5.0; // seconds from a review check to the snowman
    static constexpr double treeRetryDelay = 0.5; // seconds between tries to grow a tree
    static constexpr int lastTreeAttempt = 16;
    static constexpr double newsDelay = 5.0; // seconds from the launch to the news snowman

    // What the delegate stands on; each must outlive it.
    struct Services {
        Defaults& defaults;
        PowerSource& power;
        UsageEvents& events;
        Clock& clock; // its media time counts from the system's start
        LoginItem& loginItem;
        AttentionQueue& attention;
        RequestRunner& requests; // of the web API
        Crashes& crashes;
        DesktopNotifications& notifications; // what the program cannot show otherwise (no tray)
        QStringList arguments; // the command line
        SigningKeys updateKeys = SigningKeys::built(); // the keys releases are proved by
        QString updatedProgram = {}; // the program file the updater replaces; empty for the running one
    };

    // The desk's controllers, which the shell reaches only through the small ports of
    // src/app/ports: the launch makes on the desktop each one not given here, and tests hand in
    // their own, which record what the shell asks.
    struct DeskParts {
        std::unique_ptr<DeskWorld> snowWorld;
        std::unique_ptr<DeskDecorations> decorations;
        std::unique_ptr<DecoratePicker> decoratePicker;
        std::unique_ptr<ReviewPort> reviewSnowman;
        std::unique_ptr<NewsPort> christmasNews;
        std::unique_ptr<GamePort> game;
    };

    explicit AppDelegate(Services services, DeskParts parts = {}, QObject* parent = nullptr);
    ~AppDelegate() override;

    AppSettings& settings() { return m_settings; }
    LaunchAtLogin& launchAtLogin() { return m_launchAtLogin; }
    UsageEvents& events() { return m_services.events; }
    AttentionQueue& attention() { return m_services.attention; }
    Clock& clock() { return m_services.clock; }
    DesktopNotifications& notifications() { return m_services.notifications; }
    // The one web API client of the program.
    ServerAPI& api() { return m_api; }
    // This computer's account on the program's server.
    Account& account() { return *m_account; }
    // Where the friends tab meets the desktop: filled once the snow world is there.
    Outbox& outbox() { return m_outbox; }
    RequestRunner& requests() { return m_services.requests; }

    // The launch sequence; runs once.
    void applicationDidFinishLaunching();
    // Before the program ends.
    void applicationWillTerminate();
    // Another launch of the program while this one runs: opens the main window when no titled
    // window is on screen. Always true.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);

    // The decoration picker's tree: snow, and a tree grown as soon as the snow world can.
    void decorateTree();
    // One try to grow a tree; tried again every 0.5 s until the 16th attempt.
    void growTree(int attempt);

    // The controllers the launch made; each is there from the launch on.
    DeskWorld& snowWorld() { return *m_snowWorld; }
    SnowController& weather() { return *m_weather; }
    // Watches the idle time on its own; the main window's tab binds to it.
    ScreenSaver& screenSaver() { return *m_screenSaver; }
    // Whether windows are blended on this desktop now; made by the launch.
    const Compositor& compositor() const;
    WeatherWatch& weatherWatch() { return *m_watch; }
    GameWatch& gameWatch() { return *m_games; }
    DeskDecorations& decorations() { return *m_decorations; }
    DecoratePicker& decoratePicker() const { return *m_decoratePicker; }
    ReviewPort& reviewSnowman() { return *m_reviewSnowman; }
    // Made by the launch only when the news may come in this run.
    NewsPort* christmasNews() { return m_christmasNews.get(); }
    // The friends service, syncing while the account is signed in; made by the launch.
    Friends& friends() { return *m_friends; }
    // The snowman that asks friend requests and match invitations on the desktop.
    FriendRequestSnowman& questionSnowman() { return *m_questionSnowman; }
    // The strategy game's strip; made on the desktop when first asked for.
    GamePort& game();
    // The self-updater; made at launch.
    Updates& updates() { return *m_updates; }
    // The self-updater as the main window shows it; nothing before the launch.
    UpdaterSlot* updaterSlot() const { return m_updatesSlot.get(); }
    // The program's wallpapers: their store, setter, weather wallpaper and day clock.
    DeskWallpapers& wallpapers() { return *m_wallpapers; }
    // The launch has run.
    bool launched() const { return m_weather != nullptr; }
    // The online player account, for the whole run; started by the launch.
    play::Player& player() { return *m_player; }
    // The account as the settings window's account pane reads it.
    PlayerAccount& playerAccount();
    // The gate before online play, with its first online match panel; made by the launch.
    play::FirstPlay* firstPlay() { return m_firstPlay.get(); }
    // Online matches with friends and strangers; made and started by the launch.
    play::FriendPlay* friendPlay() { return m_friendPlay.get(); }
    // The player avatars' pictures, read once each.
    QImage avatarImage(int avatar);

Q_SIGNALS:
    // Any setting changed.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The desk snow world on the desktop.
    std::unique_ptr<DeskWorld> makeSnowWorld();
    // The snowman that asks for a review, on the desktop.
    std::unique_ptr<ReviewPort> makeReviewSnowman();
    // The placed decorations and their picker on the desktop.
    void makeDecorations();
    void startWeather();
    void startChoosers();
    // The wallpapers follow the weather and the time of day from here on; the store fetches them.
    void startWallpapers();
    void sendLaunchEvent();
    void startWatches();
    void startReviews();
    // This version's news, 5 s after the launch, to a user who had finished the welcome before it.
    void startNews();
    void startUpdates();
    // The friends service, and the question snowman for the first friend request each time the
    // service lists them, so one skipped or left unanswered is asked again.
    void startFriends();
    void offerRequest();
    // Answers a friend request from the question snowman; a failure is reported.
    QCoro::Task<> answerRequest(qint64 id, bool accept);
    // Starts the player account and makes the gate before online play.
    void startPlayer();
    // Online matches: the invite line opens, and the menu's game items can play online.
    void startOnlinePlay();
    // A titled window of the program is about to close.
    void windowWillClose();

    // What the controllers stand on, declared before them so that it goes after them.
    Services m_services;
    AppSettings m_settings;
    ServerAPI m_api;
    LaunchAtLogin m_launchAtLogin;
    std::unique_ptr<Account> m_account;
    Outbox m_outbox;
    std::unique_ptr<ClickTracking> m_clickTracking;
    std::unique_ptr<Desktop> m_desktop; // what the weather and the game watch read
    std::unique_ptr<DeskClock> m_deskClock; // the frames of everything on the desktop
    DesktopEntries m_entries;
    std::unique_ptr<ApplicationQuits> m_quits; // the other applications quitting, for the rain's strikes
    std::unique_ptr<ControllerWeatherView> m_weatherView;

    // Made by the launch, in its order. The snow world comes before the weather, which reports
    // to its feed until the weather is gone.
    std::unique_ptr<Friends> m_friends;
    std::unique_ptr<FriendRequestSnowman> m_questionSnowman;
    std::set<qint64> m_answering; // friend requests whose answer is on its way
    std::unique_ptr<DeskWorld> m_snowWorld;
    std::unique_ptr<DeskDecorations> m_decorations;
    std::unique_ptr<DecoratePicker> m_decoratePicker;
    std::unique_ptr<SnowController> m_weather;
    std::unique_ptr<ScreenSaver> m_screenSaver;
    std::unique_ptr<OutsideWeather> m_outside;
    std::unique_ptr<RandomWeather> m_random;
    std::unique_ptr<SeasonWeather> m_season;
    std::unique_ptr<DeskWallpapers> m_wallpapers;
    std::unique_ptr<WeatherWatch> m_watch;
    std::unique_ptr<GameWatch> m_games;
    std::unique_ptr<ReviewPort> m_reviewSnowman;
    std::unique_ptr<ClockTimer> m_reviewTimer;
    bool m_onboardedAtLaunch = false;
    std::unique_ptr<NewsPictures> m_newsPictures; // what the news cards borrow; outlives the news
    std::unique_ptr<NewsPort> m_christmasNews;
    std::unique_ptr<ClockTimer> m_newsTimer;
    std::unique_ptr<GamePort> m_game;
    std::unique_ptr<QNetworkAccessManager> m_updateNetwork; // the release downloads'
    std::unique_ptr<Updates> m_updates;
    std::unique_ptr<UpdaterSlot> m_updatesSlot;
    std::unique_ptr<play::Player> m_player;
    std::unique_ptr<game::GameResources> m_avatarResources;
    std::unique_ptr<game::Avatars> m_avatars;
    std::unique_ptr<PlayerAccount> m_playerAccount;
    std::unique_ptr<play::FirstPlay> m_firstPlay;
    std::unique_ptr<play::FriendPlay> m_friendPlay;
};

} // namespace nivola::app
