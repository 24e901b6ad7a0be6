#pragma once

#include "core/app_settings.h"

#include <functional>

namespace nivola {

// The steps of the launch that belong to parts of the program built on top of the shell. Each
// part fills its hooks before the launch runs; the delegate calls them in the launch's order,
// and an empty hook is a step whose part is not there yet.
struct LaunchHooks {
    // Starts the crash bookkeeping; the first step of the launch.
    std::function<void()> startCrashBookkeeping;
    // Installs the left- and right-button click tracking.
    std::function<void()> installClickTracking;
    // Makes the desktop snow world, gives it the friends service and lets it fill the outbox.
    std::function<void()> startSnowWorld;
    // Sets the decorations' plant-a-tree hook to AppDelegate::decorateTree.
    std::function<void()> setPlantTreeHook;
    // Shows each new friend request through the question snowman.
    std::function<void()> watchFriendRequests;
    // Makes the weather controller with the snow world's exchange and the weather screens.
    std::function<void()> startWeather;
    // Restarts the weather controller with `shown` after the switched-off screens changed.
    std::function<void(Weather shown)> restartWeather;
    // Makes the weather choosers (outside, random, season), the weather wallpaper and the day
    // clock.
    std::function<void()> startWeatherChoosers;
    // Hands the weather controller the snow density (its storm) and re-applies its power policy.
    std::function<void(double density)> setStorm;
    // Hands the weather controller and every screen's field whether lightning shows.
    std::function<void(bool on)> setLightning;
    // Hands the weather controller and every screen's field the rainbow switch.
    std::function<void(bool on)> setRainbow;
    // Turns the placed decorations on, which restores them.
    std::function<void()> turnDecorationsOn;
    // How many decorations are saved, for the launch event.
    std::function<int()> savedDecorationCount;
    // Makes the weather-visibility watch and the game watch.
    std::function<void()> startWatches;
    // Shows this version's news (their panel waits its turn in the attention queue).
    std::function<void()> showNews;
    // Starts the friend matches with the web API client.
    std::function<void()> startFriendMatches;
    // Starts the player account; a chosen player name becomes the friend name.
    std::function<void()> startPlayer;
    // Gives the review snowman the web API client and the friend name, and notes the launch.
    std::function<void()> startReviewSnowman;
    // Asks the review snowman, every hour, whether to ask for a review ("days", strict, 5 s).
    std::function<void()> askForReview;
    // Repairs the desktop pictures of every screen.
    std::function<void()> repairWallpapers;
    // Gives the updater its test of a titled window on screen and starts it.
    std::function<void(std::function<bool()> windowOpen)> startUpdater;
    // Starts the wallpaper store.
    std::function<void(bool firstRun)> startWallpaperStore;

    // On quitting: installs a downloaded update ("quit"), then ends the crash bookkeeping.
    std::function<void()> installUpdateOnQuit;
    std::function<void()> stopCrashBookkeeping;

    // Growing a tree for the decoration picker: whether there is a snow world; whether its trees
    // run and know a surface to stand on; a tree grown now; the snow world's queued growing.
    std::function<bool()> snowWorldExists;
    std::function<bool()> treesReady;
    std::function<void()> growTreeNow;
    std::function<void()> growTreeQueued;
};

} // namespace nivola
