#pragma once

#include "support/layer.h"

#include <QProcessEnvironment>

namespace nivola::test {

enum class Display {
    offscreen, // no display: Qt's offscreen platform
    desktop, // a real X session that scripts/desktop-session started
};

// Seconds one case without a display may run unless NIVOLA_CASE_TIMEOUT says otherwise; the
// program ends when one runs longer (ctest bounds each desktop case by itself).
inline constexpr unsigned caseTimeout = 120;

// Runs the tests of one executable inside a QApplication named and versioned as the program.
// Every run gets fresh, private XDG folders, so no test reads or writes the user's own settings
// or data.
int runTests(int argc, char* argv[], Display display);

// The folder of the desktop session this process runs in (scripts/desktop-session's STATE): the
// one ctest gave it among NIVOLA_DESKTOP_SESSIONS (the first without a share), else the script's
// default, for a test run by hand.
QString desktopSessionState();

// The environment of the desktop session's own programs: this process's, with the session's
// variables, its XDG folders among them (the tests keep private ones), for tools that must see
// what the session's programs see.
QProcessEnvironment sessionEnvironment();

} // namespace nivola::test
