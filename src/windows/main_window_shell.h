#pragma once

#include "windows/layer.h"
#include "windows/sleigh_team.h"

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace nivola::core {
class AppSettings;
class UsageEvents;
} // namespace nivola::core

namespace nivola::kit {
class ThumbnailSource;
class Toast;
} // namespace nivola::kit

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::weather {
class ScreenSaver;
} // namespace nivola::weather

namespace nivola::wallpapers {
class FolderIcons;
} // namespace nivola::wallpapers

namespace nivola::windows {

class MessageSender;
class PendingFriendRequests;
class PlayerPort;
class UpdaterSlot;
struct WallpaperParts;

// What the main window asks of the program's shell, which src/app fills. GUI thread only.
class MainWindowShell {
public:
    // The answer to switching launch at login.
    enum class LoginResult : quint8 {
        matches, // launch at login is now as asked
        notInstalled, // turning on did not take: the program is not installed
        failed, // the change did not take otherwise
    };

    virtual ~MainWindowShell() = default;

    // Launch at login is on, as read back from the system.
    virtual bool launchAtLogin() const = 0;
    virtual LoginResult setLaunchAtLogin(bool on) = 0;
    // Points at the tray icon for a few seconds; false when the icon cannot be found.
    virtual bool pointAtTrayIcon() = 0;
    // Where the program's own web pages are asked for now: the backup's base while the backup
    // hour runs, else the web API's base; empty when the build names none.
    virtual QUrl webBase() const = 0;
    // Ends the program as any quit does.
    virtual void quit() = 0;
    // The self-updater; nothing where the program has none.
    virtual UpdaterSlot* updater() { return nullptr; }
};

// The changelog tab, which a layer above this one makes, and the number of the newest version it
// lists, which the tab's badge compares with the one seen at the last tap on the tab.
struct ChangelogTabMaker {
    std::function<QWidget*(QWidget* parent)> make;
    QString newestVersion;
};

// What the main window and its tabs stand on; each outlives the window.
struct WindowServices {
    AppSettings& settings;
    UsageEvents& events;
    Clock& clock;
    ScreenSaver& screenSaver;
    ThumbnailSource& thumbnails;
    MainWindowShell& shell;
    // The folders tab's festive icons; no folders tab without them.
    FolderIcons* folderIcons = nullptr;
    // Where the wish and help forms send; no forms without it.
    MessageSender* messages = nullptr;
    // No changelog tab without it.
    ChangelogTabMaker changelogTab = {};
    // Makes the friends tab, which speaks through the window's toast; no friends tab without it.
    std::function<QWidget*(Toast& toast, QWidget* parent)> friendsTab = nullptr;
    // The requests the friends tab's badge counts.
    PendingFriendRequests* friendRequests = nullptr;
    // The online player account: the settings' account pane, and the leaderboard tab's maker;
    // neither without them.
    PlayerPort* player = nullptr;
    std::function<QWidget*(QWidget* parent)> leaderboardTab = {};
    // The wallpapers tab's store, setter and weather wallpaper; no wallpapers tab without them.
    WallpaperParts* wallpapers = nullptr;
    // Santa's team for the settings' winter scene, drawn once a process where first asked for;
    // no sleigh there without it.
    std::function<SleighTeam()> sleighTeam = {};
};

} // namespace nivola::windows
