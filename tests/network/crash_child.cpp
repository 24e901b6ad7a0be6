// A small program that the crash tests run: it starts the crash bookkeeping in the folder it is
// given, as a launch does, and then ends the way its second argument says.

#include "core/usage_events.h"
#include "network/crashes.h"
#include "network/layer.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/termination.h"
#include "platform/thread_start.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/resource.h>

namespace {

using namespace nivola::network;

class NoEvents final : public UsageEvents {
public:
    NoEvents(Defaults& defaults, Clock& clock)
        : UsageEvents(defaults, clock)
    {
    }
    void capture(const QString&, const QVariantMap&) override { }
};

// Deep enough to overflow any stack; the condition only keeps the compiler from calling it endless.
int deeper(int depth)
{
    volatile char block[4096];
    block[0] = char(depth);
    if (depth < 0)
        return 0;
    return deeper(depth + 1) + block[0];
}

void end(const QString& how)
{
    if (how == QLatin1String("segv")) {
        // A real fault: a write to a page that allows none.
        void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
    } else if (how == QLatin1String("ill")) {
        __builtin_trap();
    } else if (how == QLatin1String("overflow")) {
        std::printf("%d\n", deeper(0));
    } else if (how == QLatin1String("thread-overflow")) {
        // On a thread started as the render threads are.
        startThread("Snow", [] { std::printf("%d\n", deeper(0)); }).join();
    } else if (how == QLatin1String("exception")) {
        throw std::runtime_error("snow ran out");
    } else if (how == QLatin1String("term")) {
        ::raise(SIGTERM);
    } else {
        QCoreApplication::quit();
    }
}

} // namespace

int main(int argc, char* argv[])
{
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Nivola"));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: crash_child <folder> segv|ill|overflow|thread-overflow|exception|term|quit\n");
        return 2;
    }
    const QString& folder = arguments[1];

    Defaults defaults(QDir(folder).filePath(QStringLiteral("defaults.json")));
    NoEvents events(defaults, Clock::system());
    Crashes crashes(folder, std::nullopt, Clock::system(), events);
    crashes.start();
    quitOnTerminationSignals(app);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&crashes] { crashes.stop(); });

    QTimer::singleShot(0, &app, [how = arguments[2]] { end(how); });
    return QCoreApplication::exec();
}
