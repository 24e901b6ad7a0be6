#pragma once

#include "core/screen_weather.h"
#include "platform/coordinate_space.h"
#include "platform/own_windows.h"
#include "weather/layer.h"
#include "weather/leaving_windows.h"
#include "weather/listed.h"
#include "weather/snow_ledges.h"
#include "weather/weather_screen.h"

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::core {
class AppSettings;
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class ApplicationQuits;
class Clock;
class ClockTimer;
class Compositor;
class Desktop;
class DesktopBackground;
class DockWatch;
class InputState;
class PowerSource;
class PowerState;
class ScreenState;
class WindowList;
struct QuitApplication;
} // namespace nivola::platform

namespace nivola::weather {

class SnowWatcher;

// The one weather engine of the program. It gives every screen that shows weather its panels
// and render loop (a `WeatherScreen`), places them behind or in front of the other windows,
// builds them anew when the weather, the screens, the placement or the compositor change, and,
// sixty times a second, hands every screen's field the window tops and the Dock that snow can
// lie on. Without a compositor its panels never cover the windows: the weather falls behind
// them over the desktop's picture where that can be drawn, and is not shown where it cannot. It
// saves power on battery, hides the weather while nobody can see the screen, and rebuilds it
// when its panels are off the screens or stop drawing. While it rains, an application that quits
// is struck by lightning on its dock icon. GUI thread only; lives for the whole run.
class SnowController final : public QObject {
    Q_OBJECT
public:
    // Makes the panels and loop of one screen for a weather; nothing when they cannot be made. A
    // `backdrop` (the desktop's picture) asks for one opaque panel that draws it under the
    // weather; a null one for translucent panels.
    using ScreenMaker = std::function<std::unique_ptr<WeatherScreen>(const ScreenSpot& spot, ScreenWeather weather,
        SnowWatcher* watcher, bool behind, bool above, const QImage& backdrop)>;
    // Makes the short-lived panel of a lightning strike on one screen; nothing when it cannot be made.
    using StrikeMaker = std::function<std::unique_ptr<WeatherScreen>(const ScreenSpot& spot)>;

    static constexpr double strikeLasts = 3.0; // seconds the strike's panel stays after its last strike
    static constexpr double strikeSpacing = 1.0; // seconds from one dock icon strike to the next

    // How the panels of a screen can show.
    enum class Backing {
        translucent, // a compositor blends them with what lies below
        overPicture, // none does: one opaque panel behind the windows draws the desktop's picture
        noPicture, // none does, and there is no desktop picture to draw: no panels
        desktopWindow, // none does, and a desktop window hides the picture: no panels
    };

    // What the controller reads and makes, handed in so tests can give their own.
    struct Services {
        AppSettings& settings;
        // Receives the screens' summaries and tells where the snowplough works; none while the
        // desk objects are not there.
        SnowWatcher* watcher = nullptr;
        // The screens that show weather, in order.
        std::function<std::vector<ScreenSpot>()> weatherScreens;
        ScreenMaker makeScreen;
        Clock& clock;
        WindowList& windows;
        DockWatch& docks;
        InputState& input;
        ScreenState& screenState;
        PowerSource& powerSource;
        PowerState& power;
        Compositor& compositor;
        DesktopBackground& background;
        UsageEvents& events;
        // How the screens lie, to read the window list's pixels.
        std::function<CoordinateSpace()> coordinates = &CoordinateSpace::current;
        // The program's own windows with a title bar on screen now.
        std::function<std::set<std::uint32_t>()> ownTitledWindows = &titledWindowIds;
        // Receives the screens' frame rates as a text ("120, 60"); empty while no weather is on.
        std::function<void(const QString&)> publishFrameRates;
        // The applications that quit, and the panel their dock icon's strike is drawn in; without
        // either no icon is struck.
        ApplicationQuits* quits = nullptr;
        StrikeMaker makeStrike;
    };

    // One screen with weather and what the controller keeps for it.
    struct Screen {
        std::unique_ptr<WeatherScreen> panels;
        ScreenSpot spot; // the screen it was built for
        double frameRate = 60; // the steady rate chosen for it
        // The render thread's progress as last seen, and since when it has stood at that.
        std::uint64_t progress = 0;
        double progressSince = 0;
        // One opaque panel over the desktop's picture (no compositor): it stays behind the windows.
        bool opaque = false;
    };

    // Starts the weather the settings show now, and follows them.
    explicit SnowController(Services services, QObject* parent = nullptr);
    ~SnowController() override;

    // The program's weather engine: real panels and render loops on the screens the settings
    // show weather on, reading `desktop`, reporting to `watcher` (none while the desk objects
    // are not there).
    // `quits` (may be null) tells which applications quit.
    static std::unique_ptr<SnowController> onDesktop(AppSettings& settings, SnowWatcher* watcher, Desktop& desktop,
        Clock& clock, PowerSource& powerSource, UsageEvents& events, ApplicationQuits* quits = nullptr);

    // Switches the weather to `weather`, none meaning off: always tears the old panels down.
    void start(std::optional<ScreenWeather> weather);
    // One run of the 60 Hz tick; `forced` skips its thinning.
    void tick(bool forced = false);
    // Chooses the particle share and frame rates from the power source and the settings.
    void applyPower();
    // The screens' arrangement may have changed.
    void screensChanged();
    // The screen went to sleep or was locked (`asleep`), or came back; `event` names what said so.
    void setAsleep(bool asleep, const QString& event);
    // `application` quit: while it rains, lightning strikes its icon on the dock, where the dock
    // shows one (or showed one until a moment ago), at most once a second.
    void applicationQuit(const QuitApplication& application);

    // The snow amount factor (2.5 for heavy snow), applied with the next `applyPower`.
    void setStorm(double storm) { m_storm = storm; }
    // Lightning and the rainbow (rain), handed to every screen's field.
    void setLightning(bool on);
    void setRainbow(bool on);
    // From now on the snow amount (the settings' snow density), lightning and the rainbow follow
    // their settings, and switching screens off or on builds the panels anew: each on a later
    // turn of the event loop, the first right away. The program's weather follows them from the
    // start (`onDesktop`).
    void followWeatherSettings();

    // The weather's panels: how many exist and how many are shown.
    int panelCount() const;
    int visiblePanels() const;
    // The other applications' windows on screen now, front to back: level and size in points.
    std::vector<std::pair<int, QSizeF>> screenWindows() const;

    const std::vector<Screen>& screens() const { return m_screens; }
    // How the screens the weather was last built for show it, in their order.
    const std::vector<Backing>& backings() const { return m_backings; }
    bool asleep() const { return m_asleep; }
    bool saving() const { return m_saving; }
    bool ticking() const { return m_ticker != nullptr; }
    // The panel of a lightning strike is up.
    bool striking() const { return m_striking != nullptr; }

private:
    // The tick's parts.
    bool awakeFallback(double now);
    bool checkScreens(double now);
    // Notes the render threads' progress, and breaks in the tick itself.
    void watchProgress(double now);
    bool stalled(double now) const;
    void readDock();
    // Strikes the screen `screen` at `icon` (its panel's coordinates).
    void strike(const Screen& screen, const QRectF& icon);
    void endStrike();
    void tickScreens(double now, double dt, bool leftDown, const std::optional<QPoint>& pointer);
    std::optional<std::uint32_t> draggedWindow(const std::vector<Listed>& filtered, QPoint pointer) const;
    void noteMoves(const std::vector<Listed>& filtered, double now);
    bool lifted(const Screen& screen, double now) const;
    void placeAll();
    // The desktop's picture, or the desktop windows over it, changed.
    void backgroundChanged();
    // How each of `spots` can show the weather now; reads the desktop's picture into `m_backdrop`
    // where no compositor runs.
    std::vector<Backing> readBackings(const std::vector<ScreenSpot>& spots);
    // Tells the log how the weather shows when that is new.
    void sayBackings();
    // `spots` have the frames the screens were built for, in order.
    bool sameFrames(const std::vector<ScreenSpot>& spots) const;
    void publishFrameRates(const QString& rates);

    Services m_services;
    AppSettings& m_settings;
    Clock& m_clock;

    std::vector<Screen> m_screens;
    std::vector<ScreenSpot> m_builtFor; // the screens `m_screens` was built for
    std::vector<Backing> m_backings; // how each of them shows the weather
    QImage m_backdrop; // the desktop's picture the opaque panels draw; null under a compositor
    unsigned m_said = 0; // the backings last told in the log, as bits
    double m_screensReadAt = -10;
    std::unique_ptr<ClockTimer> m_ticker;
    double m_polledAt = 0;
    bool m_windowsChanged = false; // the window list changed since the last full tick
    double m_movedAt = -10;
    double m_spaceChangedAt = -10;
    std::optional<DockLedge> m_dockLedge;
    // The dock's icons by their applications' desktop entries (root pixels), and those it showed
    // before its items last changed: an application's icon can leave as it quits.
    std::map<QUrl, QRect> m_dockIcons;
    std::map<QUrl, QRect> m_formerDockIcons;
    double m_dockStruckAt = -10;
    bool m_dockStruck = false; // an icon was struck in this run
    std::unique_ptr<WeatherScreen> m_striking; // the strike's panel, over the screen `m_struck`
    ScreenSpot m_struck;
    int m_strikeTurn = 0; // counts strikes; the panel goes only after the last
    std::map<std::uint32_t, QRectF> m_lastFrames; // ordinary windows at the last full tick
    bool m_asleep = false;
    double m_wakeCheckedAt = 0;
    double m_restartedAt = -60; // last restart after a stall
    double m_tickedAt = 0; // the tick's last run
    double m_watchingSince = 0; // the tick has run without a long break since then
    double m_offScreenAt = -60; // last restart after the screens changed unannounced
    bool m_saving = false;
    double m_powerReadAt = -10;
    std::vector<Listed> m_listed;
    LeavingWindows m_leaving;
    double m_storm = 1;
    bool m_lightning = true;
    bool m_rainbow = false;
    bool m_screenChangePending = false;
};

} // namespace nivola::weather
