#include "platform/application_quits.h"

#include "platform/desktop_entries.h"
#include "platform/layer.h"
#include "platform/linux/process_executable.h"
#include "platform/window_list.h"

#include <QPointer>
#include <QSocketNotifier>
#include <algorithm>
#include <sys/syscall.h>
#include <unistd.h>

namespace nivola::platform {

namespace {

// A descriptor that becomes readable when process `pid` ends; -1 where the system cannot give one
// (a kernel before 5.3, a sandbox that forbids it) or the process is gone.
int processHandle(int32_t pid)
{
    return int(::syscall(SYS_pidfd_open, pid, 0U));
}

} // namespace

struct ApplicationQuits::Watched {
    Watched() = default;
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched&) = delete;
    ~Watched()
    {
        if (notifier) {
            // It may be the one whose signal is being handled; one whose deletion no event loop
            // comes to carry out goes with its parent.
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
        if (handle >= 0)
            ::close(handle);
    }

    QuitApplication application;
    int handle = -1;
    QPointer<QSocketNotifier> notifier; // a child of the watcher
};

ApplicationQuits::ApplicationQuits(WindowList& windows, DesktopEntries& entries, QObject* parent)
    : QObject(parent)
    , m_windows(windows)
    , m_entries(entries)
{
    connect(&m_windows, &WindowList::changed, this, &ApplicationQuits::look);
    look();
}

ApplicationQuits::~ApplicationQuits() = default;

void ApplicationQuits::look()
{
    std::set<int32_t> showing;
    for (const ListedWindow& window : m_windows.windows()) {
        if (window.ownProcess || !window.pid || *window.pid <= 0)
            continue;
        const int32_t pid = *window.pid;
        showing.insert(pid);
        if (m_watched.contains(pid) || m_ended.contains(pid))
            continue;
        auto watched = std::make_unique<Watched>();
        watched->application = {pid, processExecutable(pid), window.instanceName, window.className, {}};
        watched->handle = processHandle(pid);
        if (watched->handle >= 0) {
            watched->notifier = new QSocketNotifier(qintptr(watched->handle), QSocketNotifier::Read, this);
            connect(watched->notifier, &QSocketNotifier::activated, this, [this, pid] { ended(pid); });
        }
        m_watched.emplace(pid, std::move(watched));
    }
    // An ended process's windows may linger in the list for a moment; once they are gone its id
    // may come back as another process.
    std::erase_if(m_ended, [&](int32_t pid) { return !showing.contains(pid); });
    std::vector<int32_t> windowless;
    for (const auto& [pid, watched] : m_watched) {
        if (watched->handle < 0 && !showing.contains(pid))
            windowless.push_back(pid);
    }
    for (const int32_t pid : windowless)
        ended(pid);
}

void ApplicationQuits::ended(int32_t pid)
{
    const auto found = m_watched.find(pid);
    if (found == m_watched.end())
        return;
    QuitApplication application = std::move(found->second->application);
    m_watched.erase(found);
    if (std::ranges::any_of(m_windows.windows(), [&](const ListedWindow& w) { return w.pid == pid; }))
        m_ended.insert(pid);
    for (const DesktopEntry& entry :
        m_entries.matching(application.executable, application.instanceName, application.className))
        application.entries.push_back(entry.url());
    Q_EMIT quit(application);
}

} // namespace nivola::platform
