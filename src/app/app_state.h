#pragma once

#include "app/layer.h"

#include <QDateTime>
#include <QStringList>
#include <optional>

namespace nivola::app {

// Process-wide facts of this run, GUI thread only.

// This run starts without showing the main window. Decided once by the application delegate's
// constructor; cleared when the start-up leaves the main window closed, so that any later
// opening shows it.
bool& quietStart();

// When the main window was shown; empty while it is closed. The main window sets it when it
// appears, the delegate empties it when a titled window closes.
std::optional<QDateTime>& mainWindowShownAt();

// Seconds after the system started within which a launch counts as a start with the login.
constexpr double loginUptime = 300.0;
// The command-line argument of a start that keeps the main window closed.
inline constexpr char quietArgument[] = "--quiet";

// A run starts quietly when onboarding is finished and it was started with the login or with
// "--quiet" (the updater's relaunch, the autostart entry). A first run never does.
bool decideQuietStart(bool onboarded, double uptime, const QStringList& arguments);

} // namespace nivola::app
