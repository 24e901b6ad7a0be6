#pragma once

namespace nivola::test {

enum class Display {
    offscreen, // no display: Qt's offscreen platform
    desktop, // the real X session that scripts/desktop-session started
};

// Runs the tests of one executable inside a QApplication. Every run gets fresh, private XDG
// folders, so no test reads or writes the user's own settings or data.
int runTests(int argc, char* argv[], Display display);

} // namespace nivola::test
