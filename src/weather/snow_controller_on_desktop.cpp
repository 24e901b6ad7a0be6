// The program's one wiring of the weather engine to the desktop.

#include "weather/layer.h"
#include "weather/snow_controller.h"

#include "core/app_settings.h"
#include "core/usage_events.h"
#include "platform/accessibility_options.h"
#include "platform/desktop.h"
#include "platform/frame_beat.h"
#include "platform/software_renderer.h"
#include "weather/screen_spot.h"
#include "weather/snow_screen.h"

namespace nivola::weather {

// Hands the constructor references and callbacks into `settings`, `desktop`, `clock` and `events`,
// so all of these must outlive the controller that is returned.
std::unique_ptr<SnowController> SnowController::onDesktop(AppSettings& settings, SnowWatcher* watcher, Desktop& desktop,
    Clock& clock, PowerSource& powerSource, UsageEvents& events, ApplicationQuits* quits)
{
    // The desktop's "reduce animations", as it is when a panel is made.
    const auto screenServices = [&desktop, &clock] {
        // Put together anew at each call, so a rebuilt panel picks up the present window levels
        // and motion option, while panels already made keep what they were given.
        return SnowScreen::Services{.levels = desktop.levels(),
            .clock = clock,
            .reduceMotion = desktop.accessibility().reduceMotion(),
            .paintWeather = openGlInSoftware(),
            .beat = &desktop.frames()};
    };
    // The screens are a function, not a list, because the controller asks again on each start and
    // screen check; both the settings and the coordinate space are then read afresh.
    auto weather = std::make_unique<SnowController>(Services{
        .settings = settings,
        .watcher = watcher,
        .weatherScreens = [&settings] { return screenSpots(settings.weatherScreens(), CoordinateSpace::current()); },
        .makeScreen =
            [screenServices](const ScreenSpot& spot, ScreenWeather screenWeather, SnowWatcher* screenWatcher,
                bool behind, bool above, const QImage& backdrop) {
                return SnowScreen::make(spot, screenWeather, screenWatcher, behind, above, screenServices(), backdrop);
            },
        .clock = clock,
        .windows = desktop.windows(),
        .docks = desktop.docks(),
        .input = desktop.input(),
        .screenState = desktop.screen(),
        .powerSource = powerSource,
        .power = desktop.power(),
        .compositor = desktop.compositor(),
        .background = desktop.background(),
        .events = events,
        .coordinates = &CoordinateSpace::current,
        .publishFrameRates = [&events](const QString& rates) { events.setWeatherFrameRates(rates); },
        .quits = quits,
        .makeStrike = [screenServices](const ScreenSpot& spot) -> std::unique_ptr<WeatherScreen> {
            // Uses the same services as the weather panels, read when the strike's panel is made.
            return SnowScreen::makeStrike(spot, screenServices());
        },
    });
    // The constructor has already started the weather with the default snow amount, lightning and
    // rainbow. This queues the settings' own values, which arrive once the event loop runs.
    weather->followWeatherSettings();
    return weather;
}

} // namespace nivola::weather
