#pragma once

#include "core/app_settings.h"
#include "wallpapers/layer.h"
#include "wallpapers/paper.h"
#include "wallpapers/wallpaper_store.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace nivola::platform {
class Defaults;
} // namespace nivola::platform

namespace nivola::wallpapers {

// While "wallpaperFollowsWeather" is on, puts the wallpaper of the weather shown on every screen
// each time the weather or the setting changes, keeping a kept day part or the following of the
// day that the last choice had. GUI thread.
class WeatherWallpaper final : public QObject {
    Q_OBJECT
public:
    // Asks the store for a choice's files: true when they must come first and the store sets it.
    using Request = std::function<bool(const Paper&, const QString& variant, const QString& how)>;

    struct Services {
        AppSettings& settings;
        Defaults& defaults;
        WallpaperStore::Setter& setter;
        std::function<const std::vector<Paper>&()> papers;
        Request request;
    };

    // Looks at the weather and the setting on the next turn of the event loop, then at each change.
    explicit WeatherWallpaper(Services services, QObject* parent = nullptr);

    // The wallpaper of `weather`, with its files present, set on all screens: the variant now in
    // place, or none when there is no such wallpaper, its files are still to come or the set
    // failed.
    std::optional<QString> apply(ScreenWeather weather);

    // The catalogue's id of the wallpaper that goes with `weather`.
    static QString paperFor(ScreenWeather weather);

private:
    void changed();

    Services m_services;
    bool m_scheduled = false;
};

} // namespace nivola::wallpapers
