#pragma once

#include "platform/layer.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace nivola::platform {

class DesktopEntries;
class WindowList;

// An application that quit, as its windows told of it while it ran.
struct QuitApplication {
    int32_t pid = 0;
    QString executable; // the canonical path of its program; empty when it could not be read
    QString instanceName; // its windows' class
    QString className;
    // The standardized file URLs of the desktop entries it can be, the likeliest first (see
    // `DesktopEntries::matching`): how docks name their items.
    std::vector<QUrl> entries;
};

// The applications that quit. Every process of this machine that shows a window, other than this
// program, is watched from its first window on and told of when it ends, whether its windows went
// before or not. Where the system cannot watch a process, its last window going is taken for its
// end. GUI thread.
class ApplicationQuits final : public QObject {
    Q_OBJECT
public:
    // `windows` and `entries` must outlive it.
    ApplicationQuits(WindowList& windows, DesktopEntries& entries, QObject* parent = nullptr);
    ~ApplicationQuits() override;

Q_SIGNALS:
    void quit(const nivola::platform::QuitApplication& application);

private:
    struct Watched;

    void look();
    void ended(int32_t pid);

    WindowList& m_windows;
    DesktopEntries& m_entries;
    std::map<int32_t, std::unique_ptr<Watched>> m_watched;
    // Processes told of whose windows are still listed: not watched again.
    std::set<int32_t> m_ended;
};

} // namespace nivola::platform
