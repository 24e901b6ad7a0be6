#pragma once

#include "app/launch_at_login.h"
#include "app/launch_hooks.h"
#include "core/app_settings.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace nivola {

class AttentionQueue;
class Clock;
class ClockTimer;
class Defaults;
class LoginItem;
class PowerSource;
class UsageEvents;

// The owner of the program's long-lived controllers. Its constructor makes what windows need
// from the first moment and decides whether this run starts quietly; the launch then starts
// every other part in its order, wires the settings to them and keeps the timers of the news,
// the review snowman and the desktop pictures. GUI thread only.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    static constexpr double newsDelay = 5.0; // seconds after launch
    static constexpr double reviewInterval = 3600.0; // seconds between review checks
    static constexpr double wallpaperRepairDelay = 3.0; // seconds after launch
    static constexpr double screenChangeSettle = 2.0; // seconds after the last screen change
    static constexpr double treeRetryDelay = 0.5; // seconds between tries to grow a tree
    static constexpr int lastTreeAttempt = 16;

    // What the delegate stands on; each must outlive it.
    struct Services {
        Defaults& defaults;
        PowerSource& power;
        UsageEvents& events;
        Clock& clock; // its media time counts from the system's start
        LoginItem& loginItem;
        AttentionQueue& attention;
        QStringList arguments; // the command line
        // Gives the usage events their distinct id and launch properties.
        std::function<void()> describeLaunch;
    };

    explicit AppDelegate(Services services, QObject* parent = nullptr);
    ~AppDelegate() override;

    AppSettings& settings() { return m_settings; }
    LaunchAtLogin& launchAtLogin() { return m_launchAtLogin; }
    UsageEvents& events() { return m_services.events; }
    // The later parts' steps of the launch; filled before it runs.
    LaunchHooks hooks;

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

Q_SIGNALS:
    // Any setting changed.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void subscribeToWeatherSettings();
    void sendLaunchEvent();
    void watchScreens();
    void screensChanged();
    // A titled window of the program is about to close.
    void windowWillClose();

    Services m_services;
    AppSettings m_settings;
    LaunchAtLogin m_launchAtLogin;
    std::unique_ptr<ClockTimer> m_reviewTimer;
    std::unique_ptr<ClockTimer> m_screenSettle;
};

} // namespace nivola
