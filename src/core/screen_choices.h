#pragma once

#include "core/layer.h"
#include "platform/display.h"

#include <QString>
#include <optional>
#include <set>
#include <vector>

namespace nivola::core {

// A screen as the screen pickers offer it.
struct ScreenChoice {
    QString id; // its identity (Display::uuid)
    QString name; // its name, with its place in the list (from 1) when another has that name too
};

// The connected screens that have an identity, in screen order.
std::vector<ScreenChoice> screenChoices();
std::vector<ScreenChoice> screenChoices(const std::vector<Display>& displays);

// The screens of `displays` that show weather: those whose identity is not in `screensOff` (a
// screen without identity always), or every screen when that leaves none.
std::vector<Display> weatherDisplays(const std::vector<Display>& displays, const std::set<QString>& screensOff);

// The first screen whose identity equals `mainScreen`; a screen without identity matches only
// while `mainScreen` is absent.
std::optional<Display> mainDisplay(const std::vector<Display>& displays, const std::optional<QString>& mainScreen);

} // namespace nivola::core
