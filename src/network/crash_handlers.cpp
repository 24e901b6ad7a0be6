#include "network/crashes.h"
#include "network/layer.h"

#include "platform/signal_stack.h"

#include <QFile>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <memory>
#include <string>
#include <unistd.h>

// Everything the signal handler touches is made here before any crash: the paths as plain byte
// strings, the GUI thread's alternate stack, and the backtrace's own library, which its first call
// loads (and that load allocates). Every other thread that may crash brings its own alternate
// stack (startThread). In the handler only async-signal-safe calls are made: open, write,
// backtrace on a buffer of its own, close, sigaction, raise.

namespace nivola::network {

namespace {

constexpr int longestBacktrace = 64; // return addresses written after a crash
constexpr mode_t privateMode = 0600;
constexpr std::array crashSignals{SIGSEGV, SIGBUS, SIGILL, SIGABRT, SIGTRAP, SIGFPE};
constexpr char signalPrefix[] = "signal ";
constexpr char notePathSuffix[] = ".new";

char crashPath[PATH_MAX];
char notePath[PATH_MAX]; // where the exception's note is written before it replaces the crash file
std::atomic<bool> pathReady{false};
// The uncaught exception's note is in place: the abort that follows must keep it.
std::atomic<bool> exceptionNoted{false};
std::terminate_handler previousTerminate = nullptr;

void writeAll(int fd, const char* data, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written <= 0)
            return;
        data += written;
        length -= std::size_t(written);
    }
}

void writeBacktrace(int fd)
{
    void* addresses[longestBacktrace];
    const int count = ::backtrace(addresses, longestBacktrace);
    ::backtrace_symbols_fd(addresses, count, fd);
}

void onSignal(int number)
{
    if (pathReady.load() && !exceptionNoted.load()) {
        const int fd = ::open(crashPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, privateMode);
        if (fd >= 0) {
            char message[16];
            std::size_t length = sizeof signalPrefix - 1;
            std::memcpy(message, signalPrefix, length);
            if (number >= 10)
                message[length++] = char('0' + number / 10 % 10);
            message[length++] = char('0' + number % 10);
            message[length++] = '\n';
            writeAll(fd, message, length);
            writeBacktrace(fd);
            ::close(fd);
        }
    }
    // Die of the signal itself, as without the handler.
    struct sigaction original { };
    original.sa_handler = SIG_DFL;
    sigemptyset(&original.sa_mask);
    ::sigaction(number, &original, nullptr);
    ::raise(number);
}

std::string exceptionType()
{
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (!type)
        return "unknown";
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? readable.get() : type->name();
}

std::string exceptionReason(const std::exception_ptr& exception)
{
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return {};
    }
}

// Outside signal context: the note is written whole beside the crash file, then replaces it.
void noteException(const std::exception_ptr& exception)
{
    const std::string heading = "exception " + exceptionType() + ": " + exceptionReason(exception) + "\n";
    const int fd = ::open(notePath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, privateMode);
    if (fd < 0)
        return;
    writeAll(fd, heading.data(), heading.size());
    writeBacktrace(fd);
    const bool written = ::fsync(fd) == 0;
    ::close(fd);
    if (written && ::rename(notePath, crashPath) == 0)
        exceptionNoted.store(true);
    else
        ::unlink(notePath);
}

[[noreturn]] void onTerminate()
{
    if (const std::exception_ptr exception = std::current_exception(); exception && pathReady.load())
        noteException(exception);
    if (previousTerminate)
        previousTerminate();
    std::abort();
}

bool copyPath(char* target, const std::string& path)
{
    if (path.size() + sizeof notePathSuffix > PATH_MAX)
        return false;
    std::memcpy(target, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

void Crashes::installHandlers(const QString& crashFile)
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;

    const std::string path = QFile::encodeName(crashFile).toStdString();
    if (copyPath(crashPath, path) && copyPath(notePath, path + notePathSuffix))
        pathReady.store(true);
    void* warmUp[1];
    ::backtrace(warmUp, 1);

    previousTerminate = std::set_terminate(onTerminate);

    // The calling (GUI) thread's, kept to the very end of the process, as the handlers are.
    [[maybe_unused]] static const SignalStack* const guiStack = new SignalStack();
    struct sigaction action { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK;
    for (const int number : crashSignals)
        ::sigaction(number, &action, nullptr);
}

} // namespace nivola::network
