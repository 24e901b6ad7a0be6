#include "platform/display_loss.h"

#include "platform/layer.h"
#include "platform/log.h"
#include "platform/x11/connection.h"

#include <QGuiApplication>
#include <QMetaMethod>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

// Last: Xlib's macros (Bool, Status, None...) must not meet Qt's headers.
#include <X11/Xlib.h>
#include <X11/Xlibint.h>

// Once its connection is broken, Xlib fails every further request, and the callers above it
// crash on the failure (libXext's XShm calls and many of libX11's own write into the request
// Xlib no longer hands out). Qt shares its Xlib display with Mesa's GLX on the render threads, so
// from the moment the connection breaks no thread may enter Xlib on it again: each is stopped at
// the display's lock, which every Xlib call takes first (the lock functions are part of the
// display's layout that extensions rely on). The GUI thread ends the program there; any other
// thread stays there until it has.

namespace nivola::platform::DisplayLoss {

namespace {

std::atomic<bool> lost{false};
// The program has begun to quit (aboutToQuit): its quit work runs or has run.
std::atomic<bool> quitting{false};
std::atomic<bool> ending{false};
QGuiApplication* watchedApp = nullptr;
QtMessageHandler nextHandler = nullptr;
void (*xlibLock)(Display*) = nullptr;
void (*xlibUnlock)(Display*) = nullptr;
// This thread is letting go of the lock Xlib left it with, and must pass.
thread_local bool releasing = false;

bool onGuiThread()
{
    return watchedApp && QThread::currentThread() == watchedApp->thread();
}

// A thread other than the GUI thread waits there for the GUI thread to end the program. Once
// the program is quitting, the GUI thread may no longer run its event loop (it may be waiting
// for this very thread to finish): the quit work has run, so after a grace period this thread
// ends the program itself.
[[noreturn]] void park()
{
    constexpr auto step = std::chrono::milliseconds(100);
    constexpr int graceSteps = 20;
    int quittingFor = 0;
    for (;;) {
        std::this_thread::sleep_for(step);
        if (!quitting.load(std::memory_order_acquire) || ending.load(std::memory_order_acquire))
            continue;
        if (++quittingFor < graceSteps)
            continue;
        std::fputs("nivola: the X display went away while quitting: ending now\n", stderr);
        std::fflush(nullptr);
        std::_Exit(EXIT_SUCCESS);
    }
}

// On the GUI thread. Returns only when called again from within the quit work it runs.
void end()
{
    if (ending.exchange(true))
        return;
    lost.store(true, std::memory_order_release);
    qCWarning(lcPlatform) << "the X display went away: quitting";
    // The quit work of every quit, connected to the application's aboutToQuit; it draws nothing.
    QMetaMethod::fromSignal(&QCoreApplication::aboutToQuit).invoke(watchedApp, Qt::DirectConnection);
    std::fflush(nullptr);
    // Nothing of the dead display is torn down: Qt's windows and contexts would only talk to it.
    std::_Exit(EXIT_SUCCESS);
}

// Where a thread meets the lost display: the GUI thread ends the program, any other waits for it.
void stop()
{
    if (onGuiThread()) {
        end();
        return;
    }
    park();
}

void lockDisplay(Display* display)
{
    if (!releasing && lost.load(std::memory_order_acquire))
        stop();
    xlibLock(display);
    if (releasing || !lost.load(std::memory_order_acquire))
        return;
    // Lost while this thread waited for the lock.
    xlibUnlock(display);
    stop();
    xlibLock(display); // only from within the quit work
}

// Called by Xlib on the thread that first meets the broken connection, instead of its own,
// which calls exit(). Xlib leaves the display locked for this thread (it expects the process to
// end here); threads waiting for the lock are let through to find the display gone.
int onXlibIOError(Display* display)
{
    lost.store(true, std::memory_order_release);
    releasing = true;
    XUnlockDisplay(display);
    releasing = false;
    if (!onGuiThread())
        QMetaObject::invokeMethod(
            watchedApp, [] { end(); }, Qt::QueuedConnection);
    stop();
    return 0;
}

// Called by Xlib once the handler above returns, which it does only from within the quit work:
// Xlib's own would call exit().
void onXlibIOErrorExit(Display*, void*)
{
}

// Qt's xcb plugin reports its broken connection with this warning on the GUI thread and calls
// exit() right after it.
bool isQtsLastWord(QtMsgType type, const QString& message)
{
    return type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"));
}

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    nextHandler(type, context, message);
    if (!isQtsLastWord(type, message) || !onGuiThread())
        return;
    if (xcb_connection_t* connection = x11::connection(); connection && xcb_connection_has_error(connection))
        end();
}

} // namespace

void watch(QGuiApplication& app)
{
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display || watchedApp)
        return;
    watchedApp = &app;
    XSetIOErrorHandler(onXlibIOError);
    XSetIOErrorExitHandler(display, onXlibIOErrorExit, nullptr);
    // libX11 1.8 makes every display thread-safe, with these lock functions.
    if (display->lock_fns) {
        xlibLock = display->lock_fns->lock_display;
        xlibUnlock = display->lock_fns->unlock_display;
        display->lock_fns->lock_display = lockDisplay;
    } else {
        qCWarning(lcPlatform) << "the X display has no locks: losing it may end the program uncleanly";
    }
    nextHandler = qInstallMessageHandler(onMessage);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { quitting.store(true, std::memory_order_release); });
}

} // namespace nivola::platform::DisplayLoss
