/*
 * Gives the settings tests a working tab on real settings, event and screen saver objects, with
 * scripted answers where the system would be asked. A test sets the fixture's fields and then
 * calls open(), which builds a tab from them. The connected screens and the fast flag go in as
 * functions, so a later change is seen when the tab next asks; battery is handed over directly and
 * is set before open(). What the tab asks of the shell can be read back from the shell's fields.
 */
#pragma once

#include "core/app_settings.h"
#include "core/core_fixtures.h"
#include "core/language_choice.h"
#include "kit/file_thumbnails.h"
#include "platform/frontmost_application.h"
#include "platform/idle_system.h"
#include "platform/null_desktop.h"
#include "platform/screen_state.h"
#include "support/manual_compositor.h"
#include "tab_services.h"
#include "weather/screen_saver.h"
#include "windows/dock_access.h"
#include "windows/layer.h"
#include "windows/main_window_shell.h"
#include "windows/settings_tab.h"
#include "windows/window_services.h"

#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <memory>

namespace nivola::windows::test {

using namespace nivola::test;

// Reports a user who is active right now and leaves the optional answers empty, so the saver's
// idle questions never depend on the machine running the tests.
class QuietIdle final : public IdleSystem {
public:
    std::optional<double> idleSeconds() override { return 0.0; }
    bool displaySleepHeld() override { return false; }
    void setAnswering(bool) override { }
    std::optional<int> displaySleepMinutes() const override { return std::nullopt; }
    bool desktopStartsFirst(int) const override { return false; }
    std::optional<QStringList> settingsCommand() const override { return std::nullopt; }
};

// Launch at login as a system that answers what the test scripts, and the quits asked for.
class FakeShell final : public MainWindowShell {
public:
    bool launchAtLogin() const override { return atLogin; }
    LoginResult setLaunchAtLogin(bool on) override
    {
        // Recorded before the answer is looked at, so refused requests are kept too. With answer
        // set to failed, a request for on leaves atLogin false while asked ends in true.
        asked.push_back(on);
        if (answer == LoginResult::matches)
            atLogin = on;
        return answer;
    }
    bool pointAtTrayIcon() override { return false; }
    QUrl webBase() const override { return base; }
    void quit() override { ++quits; }

    bool atLogin = false;
    LoginResult answer = LoginResult::matches;
    std::vector<bool> asked;
    QUrl base{QStringLiteral("https://nivola.test/")};
    int quits = 0;
};

// The settings tab over a real settings store on a file of its own, with the screens, the
// battery and the shell the test sets.
class SettingsTabTest : public MirrorsTest {
protected:
    ~SettingsTabTest() override
    {
        // The tab goes first, while all it refers to still exists. Waiting for the pool next means
        // no task queued there is still running when the members are destroyed.
        tab.reset();
        QThreadPool::globalInstance()->waitForDone();
        // The language is shared by the whole process, so a test that picked another one must not
        // pass it on.
        setCurrentLanguage(Language::en);
    }

    // Ids count from one: screens(2) gives "screen-1" and "screen-2", the ids the tests write out.
    static std::vector<ScreenChoice> screens(int count)
    {
        std::vector<ScreenChoice> list;
        for (int i = 1; i <= count; ++i)
            list.push_back({QStringLiteral("screen-%1").arg(i), QStringLiteral("Screen %1").arg(i)});
        return list;
    }

    SettingsTab& open()
    {
        SettingsTab::Environment environment{[this] { return connected; }, [this] { return fast; }, battery, &dock};
        // The new tab is finished before the old one is destroyed. Pointers a test took from the
        // old tab are dead after this line and have to be fetched again.
        tab = std::make_unique<SettingsTab>(services, environment);
        tab->resize(900, 700);
        tab->show();
        return *tab;
    }

    // Members are built in this order and destroyed in reverse, and later ones take references to
    // earlier ones: the store needs the folder, the settings need the store. Keep the order when
    // adding one.
    QTemporaryDir folder;
    Defaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    ManualClock clock;
    RecordedEvents events{defaults, clock};
    TestPowerSource power;
    AppSettings settings{defaults, power, events};
    QuietIdle idle;
    AwakeScreenState screen;
    NullFrontmostApplication frontmost;
    ManualCompositor compositor;
    NullWindowLevels levels;
    ScreenSaver saver{ScreenSaver::Services{defaults, clock, events, settings, idle, screen, frontmost, compositor,
        levels, nullptr, [](const QScreen&) { return QImage(); }}};
    FileThumbnails thumbnails;
    FakeShell shell;
    WindowServices services{settings, events, clock, saver, thumbnails, shell};
    // Stands before dock, whose function reads it, so it already has a value if the function is
    // called early.
    bool dockReadable = false;
    DockAccess dock{[this] { return dockReadable; }};
    std::vector<ScreenChoice> connected = screens(1);
    bool fast = false;
    bool battery = false;
    std::unique_ptr<SettingsTab> tab;
};

} // namespace nivola::windows::test
