#include "app/nivola_app.h"

#include "app/app_notifications.h"
#include "app/app_state.h"
#include "app/app_windows.h"
#include "app/no_tray_notice.h"
#include "app/status_item.h"
#include "core/analytics_events.h"
#include "core/attention_queue.h"
#include "network/crashes.h"
#include "network/request_runner.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/desktop_notifications.h"
#include "platform/power_source.h"
#include "platform/program_location.h"
#include "platform/xdg_autostart.h"

#include <QCoreApplication>
#include <QSystemTrayIcon>

namespace nivola {

using namespace Qt::StringLiterals;

NivolaApp::NivolaApp(AppDelegate::Services services, QObject* parent)
    : QObject(parent)
    , m_delegate(std::move(services))
{
    connect(&AppNotifications::shared(), &AppNotifications::openNivola, this, &NivolaApp::openMainWindow);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_delegate.applicationWillTerminate(); });
}

NivolaApp::~NivolaApp() = default;

AppDelegate::Services NivolaApp::programServices()
{
    // The session starts the installed program quietly.
    static XdgAutostart autostart(XdgAutostart::userFolder(), runningProgram(), {QString::fromLatin1(quietArgument)});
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
    m_statusItem = std::make_unique<StatusItem>(m_delegate.settings(), m_delegate.events(), *this);
    // Without a tray the program has no icon to be quit from: it says so.
    m_noTray = std::make_unique<NoTrayNotice>(
        &QSystemTrayIcon::isSystemTrayAvailable, m_delegate.notifications(), m_delegate.clock());
    m_noTray->start();
    m_delegate.applicationDidFinishLaunching();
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
    const bool visible = titledWindowVisible();
    if (visible)
        activateMainWindow();
    m_delegate.applicationShouldHandleReopen(visible);
}

// The menu's visitors read the snow world when they run: nothing happens while there is none.

void NivolaApp::sendPlough()
{
    if (DeskWorld* world = m_delegate.snowballs.get())
        world->sendPlough(false);
}

void NivolaApp::sendSanta(bool toDock)
{
    if (DeskWorld* world = m_delegate.snowballs.get())
        world->sendSanta(toDock);
}

void NivolaApp::sendSnowmen()
{
    DeskWorld* world = m_delegate.snowballs.get();
    if (world && world->fight() && !m_delegate.heldBack(u"send snowmen"_s, &DeskWorld::sendSnowmen))
        world->fight()->send();
}

void NivolaApp::sendYeti()
{
    if (DeskWorld* world = m_delegate.snowballs.get())
        world->sendYeti();
}

void NivolaApp::sendElves()
{
    DeskWorld* world = m_delegate.snowballs.get();
    if (world && world->elves() && !m_delegate.heldBack(u"send elves"_s, &DeskWorld::sendElves))
        world->elves()->setSent();
}

void NivolaApp::sendTrain()
{
    DeskWorld* world = m_delegate.snowballs.get();
    if (world && world->train() && !m_delegate.heldBack(u"send train"_s, &DeskWorld::sendTrain))
        world->train()->setVisitSent();
}

Train::Summons NivolaApp::summonTrain(const std::optional<Friend>& destination)
{
    DeskWorld* world = m_delegate.snowballs.get();
    return world ? world->summonTrain(destination) : Train::Summons::noSnow;
}

std::vector<Friend> NivolaApp::destinations() const
{
    const Friends* friends = m_delegate.friends.get();
    return friends ? friends->destinations() : std::vector<Friend>();
}

void NivolaApp::playComputer()
{
    if (Glacivar* game = m_delegate.game.get())
        game->playComputer();
}

void NivolaApp::playFriend(const Friend& destination)
{
    if (FriendPlay* play = m_delegate.friendPlay.get())
        play->playFriend(destination);
}

void NivolaApp::playStranger()
{
    if (FriendPlay* play = m_delegate.friendPlay.get())
        play->playStranger();
}

bool NivolaApp::decoratePickerOpen() const
{
    const DecoratePicker* picker = m_delegate.decoratePicker.get();
    return picker && picker->isOpen();
}

void NivolaApp::openDecoratePicker()
{
    if (DecoratePicker* picker = m_delegate.decoratePicker.get())
        picker->open();
}

void NivolaApp::closeDecoratePicker()
{
    if (DecoratePicker* picker = m_delegate.decoratePicker.get())
        picker->close();
}

QImage NivolaApp::decorateIcon() const
{
    const DecoratePicker* picker = m_delegate.decoratePicker.get();
    return picker ? picker->icon() : QImage();
}

void NivolaApp::openMainWindow()
{
    m_mainWindow.open();
    activateMainWindow();
}

void NivolaApp::openFriends()
{
    Q_EMIT AppNotifications::shared().openFriends();
}

void NivolaApp::quit()
{
    QCoreApplication::quit();
}

} // namespace nivola
