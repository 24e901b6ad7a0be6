#include "app/app_icon.h"
#include "app/app_state.h"
#include "app/nivola_app.h"
#include "core/analytics_events.h"
#include "core/attention_queue.h"
#include "core/has_battery.h"
#include "core/machine_identity.h"
#include "core/usage_properties.h"
#include "network/click_tracking.h"
#include "network/crashes.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/log.h"
#include "platform/power_source.h"
#include "platform/single_instance.h"
#include "platform/software_renderer.h"
#include "platform/termination.h"
#include "platform/xdg_autostart.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    using namespace nivola;

    // Before anything opens the display for OpenGL.
    limitSoftwareRendererThreads();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nivola"));
    QApplication::setApplicationVersion(QStringLiteral(NIVOLA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("nivola"));
    QApplication::setWindowIcon(appIcon());
    // The program lives in the tray: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    installLogHandler();

    SingleInstance instance;
    if (!instance.claim(QApplication::arguments()))
        return 0;
    quitOnTerminationSignals(app);

    // The session starts the program quietly, from wherever it runs now.
    XdgAutostart autostart(
        XdgAutostart::userFolder(), {QApplication::applicationFilePath(), QString::fromLatin1(quietArgument)});
    NivolaApp nivola({
        Defaults::standard(),
        PowerSource::system(),
        AnalyticsEvents::shared(),
        Clock::system(),
        autostart,
        AttentionQueue::shared(),
        QApplication::arguments(),
        [] {
            AnalyticsEvents& events = AnalyticsEvents::shared();
            events.setDistinctID(machineID());
            events.setLaunchProperties(superProperties(Defaults::standard(), macModelName(), hasBattery()));
        },
    });
    LaunchHooks& hooks = nivola.delegate().hooks;
    hooks.startCrashBookkeeping = [] { Crashes::shared().start(); };
    hooks.stopCrashBookkeeping = [] { Crashes::shared().stop(); };
    hooks.installClickTracking = [&app] { ClickTracking::installOn(app); };
    QObject::connect(&instance, &SingleInstance::launched, &nivola, &NivolaApp::relaunched);
    QObject::connect(
        &app, &QCoreApplication::aboutToQuit, &nivola, [&] { nivola.delegate().applicationWillTerminate(); });
    nivola.launch();

    return QApplication::exec();
}
