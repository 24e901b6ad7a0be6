#pragma once

// What the program's shell needs of the desktop pictures. Their own code fills the delegate's
// connection points; until then the steps that use them are skipped. GUI thread only.

namespace nivola {

// Switches the desktop picture to the shown weather's while the user asks for it; the
// delegate only keeps it alive.
class WeatherWallpaper {
public:
    virtual ~WeatherWallpaper() = default;
};

// Keeps the time-of-day desktop pictures current; the delegate only keeps it alive.
class DayClock {
public:
    virtual ~DayClock() = default;
};

// The program's desktop pictures.
class Wallpapers {
public:
    virtual ~Wallpapers() = default;

    // Puts the right file back on every screen whose picture is one of the program's but missing
    // or not the variant that fits the screen.
    virtual void repair() = 0;
};

// The catalogue of pictures and their downloads.
class WallpaperStore {
public:
    virtual ~WallpaperStore() = default;

    // Loads the catalogue and downloads the pictures; nothing while that already runs.
    virtual void start(bool firstRun) = 0;
};

} // namespace nivola
