#pragma once

#include "app/layer.h"
#include "platform/desktop_pictures.h"
#include "wallpapers/desktop_picture_setter.h"
#include "windows/wallpapers_tab.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QScreen;

namespace nivola::core {
class AppSettings;
class UsageEvents;
} // namespace nivola::core

namespace nivola::network {
class RequestRunner;
} // namespace nivola::network

namespace nivola::platform {
class ClockChanges;
class ClockTimer;
class Clock;
class Defaults;
class ScreenState;
class WindowList;
} // namespace nivola::platform

namespace nivola::wallpapers {
class DayClock;
class HeifDaylong;
class WallpaperStore;
class WeatherWallpaper;
} // namespace nivola::wallpapers

namespace nivola::app {

// The program's wallpapers on this desktop: the store that fetches them, the setter that puts
// them on the screens through the desktop's pictures, the weather wallpaper and the day clock,
// fed the desktop's wakes, workspace switches, clock changes and screen changes. Screens showing
// one of the program's pictures in the wrong version are put right 3 s after the launch and 2 s
// after the screens last changed. The screens are read when they change, not at each look the
// day clock takes. GUI thread.
class DeskWallpapers final : public QObject {
    Q_OBJECT
public:
    static constexpr double repairAfterLaunch = 3.0; // seconds
    static constexpr double repairSettle = 2.0; // seconds after the last change of the screens

    struct Services {
        AppSettings& settings;
        Defaults& defaults;
        Clock& clock;
        UsageEvents& events;
        RequestRunner& requests; // of the web API, for the catalogue
        ScreenState& screen; // wakes
        WindowList& windows; // workspace switches
        // Asks for a review after a choice the user made (reason, strict, delay in seconds).
        std::function<void(const QString&, bool, double)> askReview;
        QString folder; // the Wallpapers folder
        QString shipped; // the installed wallpapers; may be empty
        // The desktop's pictures; those of this session when none is given.
        std::unique_ptr<DesktopPictures> pictures = {};
    };

    // Makes the setter, the store, the weather wallpaper and the day clock; the store starts
    // fetching, with `firstRun` only reported.
    DeskWallpapers(Services services, bool firstRun, QObject* parent = nullptr);
    ~DeskWallpapers() override;

    DesktopPictures& pictures() { return *m_pictures; }
    wallpapers::DesktopPictureSetter& setter() { return *m_setter; }
    wallpapers::WallpaperStore& store() { return *m_store; }
    wallpapers::WeatherWallpaper& weather() { return *m_weather; }
    wallpapers::DayClock& dayClock() { return *m_dayClock; }
    // What the wallpapers tab stands on.
    WallpaperParts& parts() { return *m_parts; }

    // The file `screen` shows, as the desktop names it; none where it names none.
    std::optional<QString> pictureOn(const QScreen& screen);

private:
    void screensChanged();

    Services m_services;
    std::vector<wallpapers::PictureScreen> m_screens;
    std::unique_ptr<DesktopPictures> m_pictures;
    std::unique_ptr<wallpapers::HeifDaylong> m_daylong;
    std::unique_ptr<wallpapers::DesktopPictureSetter> m_setter;
    std::unique_ptr<wallpapers::WallpaperStore> m_store;
    std::unique_ptr<wallpapers::WeatherWallpaper> m_weather;
    std::unique_ptr<wallpapers::DayClock> m_dayClock;
    std::unique_ptr<ClockChanges> m_clockChanges;
    std::unique_ptr<WallpaperParts> m_parts;
    std::unique_ptr<ClockTimer> m_repair;
};

} // namespace nivola::app
