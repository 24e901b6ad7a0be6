#pragma once

#include "core/core_fixtures.h"
#include "kit/file_thumbnails.h"
#include "platform/null_desktop.h"
#include "platform/screen_state.h"
#include "support/manual_compositor.h"
#include "weather/screen_saver.h"
#include "windows/layer.h"
#include "windows/main_window_shell.h"
#include "windows/window_services.h"

#include <QTemporaryDir>
#include <QThreadPool>
#include <memory>

namespace nivola::windows {

// A shell that answers "Show me" as the test says and counts the asks.
class TestShell final : public MainWindowShell {
public:
    bool launchAtLogin() const override { return false; }
    LoginResult setLaunchAtLogin(bool) override { return LoginResult::failed; }
    bool pointAtTrayIcon() override
    {
        ++pointed;
        return trayIconFound;
    }
    QUrl webBase() const override { return {}; }
    void quit() override { }

    bool trayIconFound = true;
    int pointed = 0;
};

class AwakeScreenState final : public ScreenState {
public:
    bool screenAwake() const override { return true; }
    bool locked() const override { return false; }
    bool sessionActive() const override { return true; }
    bool desktopSaverRunning() const override { return false; }
    bool displaysAsleep() const override { return false; }
};

// What a tab of the main window is given, on a settings file of its own, with the desktop
// and the shell faked.
class TabTest : public test::MirrorsTest {
protected:
    ~TabTest() override
    {
        // Thumbnails are read off the GUI thread from `thumbnails`, which goes with the test.
        QThreadPool::globalInstance()->waitForDone();
    }

    QTemporaryDir folder;
    Defaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    test::ManualClock clock;
    test::RecordedEvents events{defaults, clock};
    test::TestPowerSource power;
    AppSettings settings{defaults, power, events};
    NullIdleSystem idle;
    AwakeScreenState screen;
    NullFrontmostApplication frontmost;
    test::ManualCompositor compositor;
    NullWindowLevels levels;
    ScreenSaver saver{{defaults, clock, events, settings, idle, screen, frontmost, compositor, levels, nullptr,
        [](const QScreen&) { return QImage(); }}};
    FileThumbnails thumbnails;
    TestShell shell;
    WindowServices services{settings, events, clock, saver, thumbnails, shell};
};

} // namespace nivola::windows
