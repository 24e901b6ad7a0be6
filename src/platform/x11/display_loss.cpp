#include "platform/display_loss.h"

#include "platform/log.h"
#include "platform/x11/connection.h"

#include <QGuiApplication>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <utility>

// Last: Xlib's macros (Bool, Status, None...) must not meet Qt's headers.
#include <X11/Xlib.h>

namespace nivola::DisplayLoss {

namespace {

std::atomic<bool> lost{false};
QGuiApplication* watchedApp = nullptr;
QtMessageHandler nextHandler = nullptr;

bool onGuiThread()
{
    return watchedApp && QThread::currentThread() == watchedApp->thread();
}

// On the GUI thread. Returns only when called again from the quit work it runs.
void end()
{
    static bool ending = false;
    if (std::exchange(ending, true))
        return;
    // The threads that draw start no further frame from here on; one inside an X call stays
    // there (see onXlibIOError).
    lost.store(true, std::memory_order_release);
    qCWarning(lcPlatform) << "the X display went away: quitting";
    // The quit work of every quit, connected to the application's aboutToQuit.
    QMetaObject::invokeMethod(watchedApp, "aboutToQuit", Qt::DirectConnection);
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

// Called by Xlib on whichever thread first meets the broken connection. After it the thread
// holds Xlib's display lock for good (Xlib expects the process to end), so every other thread's
// Xlib call waits forever, and this thread's next request would fail or crash in GLX: the GUI
// thread ends the program from here, any other thread stays here and has the GUI thread end it.
int onXlibIOError(Display*)
{
    lost.store(true, std::memory_order_release);
    if (onGuiThread()) {
        end();
        return 0;
    }
    QMetaObject::invokeMethod(
        watchedApp, [] { end(); }, Qt::QueuedConnection);
    park();
}

// libX11 calls this once the handler above returns, which it does only from within the quit work:
// Xlib's own, which calls exit(), must not run then.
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
    if (!x11 || watchedApp)
        return;
    watchedApp = &app;
    XSetIOErrorHandler(onXlibIOError);
    if (Display* display = x11->display())
        XSetIOErrorExitHandler(display, onXlibIOErrorExit, nullptr);
    nextHandler = qInstallMessageHandler(onMessage);
}

bool happened()
{
    return lost.load(std::memory_order_acquire);
}

void park()
{
    for (;;)
        ::pause();
}

} // namespace nivola::DisplayLoss
