#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>
#include <xcb/xcb.h>

namespace nivola::test {

// Tools for tests that run in the desktop session: they read the X server directly.

// The managed window whose title is `title`, from the window manager's client list.
std::optional<xcb_window_t> clientNamed(const QString& title);
// The session's two terminals, "nivola-xterm-one" and "nivola-xterm-two"; none when either is missing.
struct SessionTerminals {
    xcb_window_t one;
    xcb_window_t two;
};
std::optional<SessionTerminals> sessionTerminals();
// A window's area on the screen, in root coordinates (pixels), without the frame.
QRect rootGeometry(xcb_window_t window);
// _NET_ACTIVE_WINDOW of the root, 0 when none.
xcb_window_t activeWindow();
// The composited screen as it is shown now.
QImage grabScreen();
// WM_CLASS of a window, as its two texts.
QStringList windowClass(xcb_window_t window);
// Every window below `top` (not `top` itself), depth first.
std::vector<xcb_window_t> descendants(xcb_window_t top);

// Makes `window` the active window and waits until the window manager says so.
bool activate(xcb_window_t window);

// Runs a program of the session (xdotool, wmctrl) and returns its exit code.
int runTool(const QString& program, const QStringList& arguments, QByteArray* output = nullptr);

} // namespace nivola::test
