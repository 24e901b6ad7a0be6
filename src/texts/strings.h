#pragma once

#include <QString>

namespace nivola {

// Every interface text of one language, in groups.
struct Strings {
    struct Settings {
        QString visitorSanta, visitorSnowmen, visitorElves, visitorYeti, visitorPlough, visitorTrain;
    };
    struct Menu {
        QString noWind, breezeLeft, strongWindLeft, breezeRight, strongWindRight, changingWind;
    };
    struct Weather {
        QString snow, rain, thunderstorm, sakura, leaves, fireflies, starfall;
        QString snowDetail, rainDetail, sakuraDetail, leavesDetail, firefliesDetail, starfallDetail;
    };

    Settings settings;
    Menu menu;
    Weather weather;
};

} // namespace nivola
