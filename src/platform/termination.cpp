#include "platform/termination.h"

#include "platform/layer.h"
#include "platform/log.h"
#include "platform/thread_start.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

namespace nivola::platform {

namespace {

int signalPipe[2] = {-1, -1};
sem_t firstSignalCaught; // posted once, by the handler
std::atomic<int> firstSignal{0};

// What the watchdog shares with the GUI thread. Never destroyed: the watchdog may still read it
// while the process ends.
struct Watch {
    std::mutex lock;
    std::condition_variable quitBegun;
    bool quitting = false;
    std::function<void()> lastSave;
};

Watch& watch()
{
    static auto* shared = new Watch;
    return *shared;
}

void onSignal(int number)
{
    // Only async-signal-safe work here: hand the number to the event loop and, the first time,
    // wake the watchdog.
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
    int none = 0;
    if (firstSignal.compare_exchange_strong(none, number))
        ::sem_post(&firstSignalCaught);
}

void say(const char* text)
{
    // No logging category: the process may be past its static objects.
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, text, std::char_traits<char>::length(text));
}

[[noreturn]] void endBySignal(int number)
{
    std::signal(number, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, number);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(number);
    ::_exit(128 + number);
}

void watchdog()
{
    while (::sem_wait(&firstSignalCaught) != 0 && errno == EINTR) { }
    const int number = firstSignal.load();
    Watch& shared = watch();
    std::unique_lock lock(shared.lock);
    if (!shared.quitBegun.wait_for(lock, quitGrace, [&] { return shared.quitting; })) {
        say("nivola: the program did not begin to quit within a few seconds of the signal: saving the settings and "
            "ending it\n");
        if (shared.lastSave)
            shared.lastSave();
        endBySignal(number);
    }
    lock.unlock();
    std::this_thread::sleep_for(teardownGrace);
    say("nivola: the program did not finish quitting within a few seconds: ending it\n");
    ::_exit(0);
}

} // namespace

void quitOnTerminationSignals(QCoreApplication& app, std::function<void()> lastSave)
{
    if (signalPipe[0] >= 0)
        return;
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0 || ::sem_init(&firstSignalCaught, 0, 0) != 0) {
        qCWarning(lcPlatform, "cannot watch termination signals: pipe failed");
        return;
    }
    Watch& shared = watch();
    {
        std::scoped_lock lock(shared.lock);
        shared.lastSave = std::move(lastSave);
    }
    // The GUI thread has come back to its event loop, or quits by another way.
    const auto quitting = [&shared] {
        {
            std::scoped_lock lock(shared.lock);
            shared.quitting = true;
        }
        shared.quitBegun.notify_all();
    };
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [quitting] {
        unsigned char byte = 0;
        while (::read(signalPipe[0], &byte, 1) == 1)
            qCInfo(lcPlatform, "signal %d: quitting", int(byte));
        quitting();
        quitProgram();
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, quitting);
    QObject::connect(&app, &QObject::destroyed, [&shared] {
        std::scoped_lock lock(shared.lock);
        shared.lastSave = nullptr;
    });
    startThread("Termination", watchdog).detach();

    struct sigaction action { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : std::array{SIGTERM, SIGINT, SIGHUP})
        sigaction(number, &action, nullptr);
}

void quitProgram()
{
    QCoreApplication::quit();
    // Refused, Qt's quit leaves the loop running: it ends here all the same, through the same
    // quit work. Once the quit was taken this changes nothing.
    QCoreApplication::exit(0);
}

} // namespace nivola::platform
