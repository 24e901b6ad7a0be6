#pragma once

#include "platform/layer.h"
#include "platform/window_level.h"

namespace nivola::platform::figureLevel {

// The levels of the program's figure windows (see `WindowLevels`).

// Desk things (snowballs, snowmen, trees, the fight, visitors): in front of every window and the
// docks.
constexpr int front = windowLevel::status + 1;
// While desk things stay behind windows: just above the desktop and its icons, behind every
// application window (`deskLevel`).
constexpr int deskLevel = windowLevel::desktopIcon + 1;
// Cards, bubbles and the walking snowmen, over the desk things.
constexpr int card = front + 1;

// The level every desk thing starts from (`DeskThing.level` without an offset).
constexpr int deskThing(bool thingsBehindWindows)
{
    return thingsBehindWindows ? deskLevel : front;
}

} // namespace nivola::platform::figureLevel
