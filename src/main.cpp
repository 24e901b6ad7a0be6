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
#include "network/weather_view.h"
#include "network/weather_watch.h"
#include "platform/clock.h"
#include "platform/coordinate_space.h"
#include "platform/defaults.h"
#include "platform/desktop.h"
#include "platform/desktop_entries.h"
#include "platform/display_loss.h"
#include "platform/log.h"
#include "platform/power_source.h"
#include "platform/single_instance.h"
#include "platform/software_renderer.h"
#include "platform/termination.h"
#include "platform/xdg_autostart.h"
#include "weather/game_watch.h"
#include "weather/screen_spot.h"
#include "weather/snow_controller.h"
#include "weather/snow_screen_panels.h"

#include <QApplication>
#include <memory>

namespace nivola {
namespace {

// The weather on screen, as the visibility watch reads it.
class ControllerWeatherView final : public WeatherView {
public:
    explicit ControllerWeatherView(const SnowController& weather)
        : m_weather(weather)
    {
    }

    EffectWindows effectWindows() const override { return {m_weather.panelCount(), m_weather.visiblePanels()}; }

    std::optional<std::vector<ScreenWindow>> screenWindows() const override
    {
        std::vector<ScreenWindow> windows;
        for (const auto& [layer, size] : m_weather.screenWindows())
            windows.push_back({layer, size});
        return windows;
    }

private:
    const SnowController& m_weather;
};

// The weather engine and its watches, made by the launch and kept for the whole run.
struct WeatherEngine {
    std::unique_ptr<SnowController> controller;
    std::unique_ptr<ControllerWeatherView> view;
    std::unique_ptr<WeatherWatch> watch;
    DesktopEntries entries;
    std::unique_ptr<GameWatch> games;
};

} // namespace
} // namespace nivola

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
    if (const SingleInstance::Claim claim = instance.claim(QApplication::arguments());
        claim != SingleInstance::Claim::first)
        return claim == SingleInstance::Claim::handedOver ? 0 : 1;
    quitOnTerminationSignals(app);
    DisplayLoss::watch(app);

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

    // The desktop the weather stands on, and the weather itself; both go before the program does.
    const std::unique_ptr<Desktop> desktop = Desktop::open(Clock::system());
    WeatherEngine weather;
    AppSettings& settings = nivola.delegate().settings();
    hooks.startWeather = [&] {
        weather.controller = std::make_unique<SnowController>(SnowController::Services{
            .settings = settings,
            .watcher = nullptr, // the desk snow world's exchange, once the program has a snow world
            .weatherScreens = [&] { return screenSpots(settings.weatherScreens(), CoordinateSpace::current()); },
            .makeScreen =
                [&](const ScreenSpot& spot, ScreenWeather effect, SnowWatcher* watcher, bool behind, bool above) {
                    return SnowScreenPanels::make(
                        spot, effect, watcher, behind, above, {desktop->levels(), Clock::system()});
                },
            .clock = Clock::system(),
            .windows = desktop->windows(),
            .docks = desktop->docks(),
            .input = desktop->input(),
            .screenState = desktop->screen(),
            .powerSource = PowerSource::system(),
            .power = desktop->power(),
            .events = AnalyticsEvents::shared(),
            .publishFrameRates = [](const QString& rates) { AnalyticsEvents::shared().setWeatherFrameRates(rates); },
        });
    };
    hooks.restartWeather = [&](std::optional<ScreenWeather> shown) { weather.controller->start(shown); };
    hooks.setStorm = [&](double density) {
        weather.controller->setStorm(density);
        weather.controller->applyPower();
    };
    hooks.setLightning = [&](bool on) { weather.controller->setLightning(on); };
    hooks.setRainbow = [&](bool on) { weather.controller->setRainbow(on); };
    hooks.startWatches = [&] {
        weather.view = std::make_unique<ControllerWeatherView>(*weather.controller);
        weather.watch
            = std::make_unique<WeatherWatch>(settings, *weather.view, Clock::system(), AnalyticsEvents::shared());
        weather.games = std::make_unique<GameWatch>(
            settings, desktop->frontmost(), weather.entries, Clock::system(), AnalyticsEvents::shared());
    };
    QObject::connect(&instance, &SingleInstance::launched, &nivola, &NivolaApp::relaunched);
    QObject::connect(
        &app, &QCoreApplication::aboutToQuit, &nivola, [&] { nivola.delegate().applicationWillTerminate(); });
    nivola.launch();

    return QApplication::exec();
}
