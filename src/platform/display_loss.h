#pragma once

class QGuiApplication;

namespace nivola {

// The end of the program when its X display goes away under it: a logout that closes the
// display before it asks the program to quit, an X server that crashes or is killed.
//
// Qt's xcb plugin ends the process with exit() from its event dispatcher as soon as it finds its
// connection broken, and Xlib's default I/O error handling calls exit() from whichever thread
// meets the broken connection first, often a render thread inside GLX: two threads then ran the
// process's exit work at once. Instead the program ends on the GUI thread, in this order: the
// threads that draw on the display are stopped, the application's quit work runs (aboutToQuit,
// as at any quit: the settings are saved and the run is marked as ended cleanly), and the
// process exits with 0, without tearing down windows and contexts of a display that is gone.
namespace DisplayLoss {

// Takes over the end above for `app`'s X display. Call once on the GUI thread, after the
// application is made and the log handler installed, before any thread draws. Without X11 it
// does nothing.
void watch(QGuiApplication& app);

// Any thread: the display's connection broke. A thread that draws starts no frame once it has.
bool happened();

// Holds the calling thread, which draws on the display, until the process ends. Once the
// display is lost Xlib fails its requests, and the libraries above it (GLX, XShm) then crash:
// such a thread may make no further X call, not even the context teardown its exit would run.
[[noreturn]] void park();

} // namespace DisplayLoss

} // namespace nivola
