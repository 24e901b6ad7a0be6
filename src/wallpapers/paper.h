#pragma once

#include "core/screen_weather.h"
#include "wallpapers/layer.h"

#include <QString>
#include <map>
#include <optional>

namespace nivola::wallpapers {

// One of the program's wallpapers, as the catalogue lists it. Its files lie in the Wallpapers
// folder under the catalogue's names, whether or not they have been fetched yet.
struct Paper {
    QString id; // the catalogue's identifier, "snow"
    QString name; // the identifier with each word capitalised: the title when no language has one
    std::map<QString, QString> names; // titles by language code; empty when the catalogue has none
    QString picture; // the plain picture: for extra-wide screens, and for all when there is no normal one
    ScreenWeather weather = ScreenWeather::snow;
    std::optional<QString> daylong; // one image per day part
    std::optional<QString> normalPicture; // the plain picture for screens of normal proportions
    std::optional<QString> normalDaylong;

    bool operator==(const Paper&) const = default;
};

// The title shown for a wallpaper: the built-in title of the program's own wallpapers, else the
// catalogue's title in the current language, in English, or the wallpaper's name.
QString title(const Paper& paper);

// Whether the file named `name` is a day-long picture, one image a day part: the catalogue names
// those, and only those, with "-day".
bool isDaylongFile(const QString& name);

// The Wallpapers folder: $XDG_DATA_HOME/Nivola/Wallpapers. Worked out once; safe from any thread.
// Whoever writes into it makes it first.
const QString& folder();

} // namespace nivola::wallpapers
