#pragma once

#include "platform/layer.h"

class QGuiApplication;

namespace nivola::platform::DisplayLoss {

// The end of the program when its X display goes away under it: a logout that closes the
// display before it asks the program to quit, an X server that crashes or is killed.
//
// Qt's xcb plugin ends the process with exit() from its event dispatcher as soon as it finds its
// connection broken, and Xlib's default I/O error handling calls exit() from whichever thread
// meets the broken connection first, often a render thread inside GLX: two threads then ran the
// process's exit work at once, and threads still drawing crashed in the libraries above Xlib.
// Instead every thread but the GUI thread is held where it next reaches for the display, so the
// render threads draw no more, and the program ends on the GUI thread: the application's quit work
// runs (aboutToQuit, as at any quit: the settings are saved and the run is marked as ended
// cleanly) and the process exits with 0, without tearing down windows and contexts of a display
// that is gone.
//
// Call once on the GUI thread, after the application is made and the log handler installed,
// before any thread draws. Without X11 it does nothing.
void watch(QGuiApplication& app);

} // namespace nivola::platform::DisplayLoss
