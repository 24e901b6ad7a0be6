#pragma once

#include "windows/layer.h"
#include "windows/main_window_shell.h"
#include "windows/sleigh_team.h"

#include <QString>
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
struct WallpaperParts;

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
