#pragma once

#include "app/app_delegate.h"
#include "app/layer.h"
#include "app/main_window_scene.h"
#include "app/menu_actions.h"
#include "app/picture_thumbnails.h"
#include "app/program_shell.h"
#include "app/quit_key.h"
#include "app/support_messages.h"
#include "app/taskbar_policy.h"

#include <QObject>
#include <memory>

namespace nivola::kit {
class Toast;
} // namespace nivola::kit

namespace nivola::platform {
class FolderIconMarks;
} // namespace nivola::platform

namespace nivola::wallpapers {
class FolderIcons;
} // namespace nivola::wallpapers

namespace nivola::app {

class FriendRequestIds;
class NoTrayNotice;
class StatusItem;

// The program: its delegate, made first, and its two scenes, the main window, whose tabs stand
// on the delegate's controllers, and the tray icon with its menu, whose actions it answers from
// them. A second launch of the program reaches the running one here.
class NivolaApp final : public QObject, public MenuActions {
    Q_OBJECT
public:
    explicit NivolaApp(AppDelegate::Services services, AppDelegate::DeskParts parts = {}, QObject* parent = nullptr);
    ~NivolaApp() override;

    // What the program itself stands on: the user's defaults, the system's clock and power
    // source, the program's usage events, attention queue, web API and crash bookkeeping, its
    // autostart entry, and the command line.
    static AppDelegate::Services programServices();

    AppDelegate& delegate() { return m_delegate; }
    MainWindowScene& mainWindow() { return m_mainWindow; }
    // What the tray menu's items call.
    MenuActions& menuActions() { return *this; }
    // Where the main window's wish and help forms send.
    MessageSender& messages() { return m_messages; }
    StatusItem* statusItem() const { return m_statusItem.get(); }

    // Shows the tray icon, runs the delegate's launch and shows the main window, unless this
    // is a quiet start, which leaves it closed.
    void launch();

    // Opens the main window and brings it forward.
    void openMainWindow() override;
    // Opens the main window on its friends tab.
    void openFriends() override;
    void tell(const QString& title, const QString& note) override;

public Q_SLOTS:
    // Another launch of the program was started with `arguments` and stepped aside.
    void relaunched(const QStringList& arguments);

private:
    // MenuActions.
    void sendSnowmen() override;
    void sendPlough() override;
    void sendYeti() override;
    void sendElves() override;
    void sendSanta() override;
    void sendTrain() override;
    Train::Summons summonTrain() override;
    void playComputer() override;
    std::vector<friends::Friend> friendDestinations() override;
    void playFriend(const friends::Friend& friendEntry) override;
    void playStranger() override;
    bool decoratePickerOpen() const override;
    void openDecoratePicker() override;
    void closeDecoratePicker() override;
    QImage decorateIcon() const override;
    void quit() override;

    // The friends tab in the main window, on the delegate's friends service.
    QWidget* friendsTab(Toast& toast, QWidget* parent);
    // The folders tab's icons, made on first use.
    wallpapers::FolderIcons& folderIcons();
    // The friend requests the friends tab's badge counts, made on first use.
    FriendRequestIds& friendRequests();

    AppDelegate m_delegate;
    PictureThumbnails m_thumbnails;
    ProgramShell m_shell;
    QuitKey m_quitKey{[this] { quit(); }};
    SupportMessages m_messages;
    MainWindowScene m_mainWindow;
    TaskbarPolicy m_taskbar;
    std::unique_ptr<StatusItem> m_statusItem;
    std::unique_ptr<NoTrayNotice> m_noTray;
    std::unique_ptr<platform::FolderIconMarks> m_folderMarks;
    std::unique_ptr<wallpapers::FolderIcons> m_folderIcons;
    std::unique_ptr<FriendRequestIds> m_friendRequests;
};

} // namespace nivola::app
