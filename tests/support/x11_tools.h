#pragma once

#include "support/layer.h"

#include <QColor>
#include <QImage>
#include <QProcess>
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
// The opacity a window asks the compositor for (_NET_WM_WINDOW_OPACITY), 0 to 1; 1 without one.
double windowOpacity(xcb_window_t window);
// Every window below `top` (not `top` itself), depth first.
std::vector<xcb_window_t> descendants(xcb_window_t top);

// Makes `window` the active window and waits until the window manager says so.
bool activate(xcb_window_t window);

// Runs a program of the session (xdotool, wmctrl) and returns its exit code.
int runTool(const QString& program, const QStringList& arguments, QByteArray* output = nullptr);

// The root's child that a click at the pointer would reach (input shapes count); 0 when none.
xcb_window_t topWindowUnderPointer();
// Clicks the left button at `point` (root pixels), as a user would; false when xdotool failed.
bool click(QPoint point);
// The white of the session's xterms.
bool isTerminalWhite(const QColor& colour);

// How much the lightness of `area` of `picture` varies: its range, from darkest to lightest
// (0 to 255). Lines of text over it show as a range of a hundred and more.
int lightnessRange(const QImage& picture, const QRect& area);

// An xterm of the session while this lives, `columns` by `rows` characters, its top-left corner at
// `at` (root pixels), named `title`: its first `lines` rows full of black text, the rest white.
class TextTerminal {
public:
    TextTerminal(const QString& title, QPoint at, QSize characters, int lines);
    ~TextTerminal();
    TextTerminal(const TextTerminal&) = delete;
    TextTerminal& operator=(const TextTerminal&) = delete;

    // Its window once the window manager shows it; 0 before.
    xcb_window_t window();
    // Its text area on the screen, root pixels.
    QRect area();

private:
    QProcess m_process;
    QString m_title;
};

// The colour of the session's desktop picture (scripts/desktop-session sets it with hsetroot).
const QColor sessionDesktop(0x2d, 0x5f, 0x8b);
// Makes the desktop picture one colour, as a wallpaper setter does: a pixmap named in the root's
// _XROOTPMAP_ID and ESETROOT_PMAP_ID.
bool setDesktopPicture(const QColor& colour);

// The session's compositor is stopped while this lives, and started again when it goes.
class CompositorStopped {
public:
    CompositorStopped();
    ~CompositorStopped();
    CompositorStopped(const CompositorStopped&) = delete;
    CompositorStopped& operator=(const CompositorStopped&) = delete;
    bool stopped() const { return m_stopped; }

private:
    bool m_stopped;
};

// The root names no desktop picture while this lives (the screen still shows the last one);
// afterwards the session's picture is set again.
class DesktopPictureRemoved {
public:
    DesktopPictureRemoved();
    ~DesktopPictureRemoved();
    DesktopPictureRemoved(const DesktopPictureRemoved&) = delete;
    DesktopPictureRemoved& operator=(const DesktopPictureRemoved&) = delete;
    bool removed() const { return m_removed; }

private:
    bool m_removed;
};

} // namespace nivola::test
