#pragma once

#include "windows/layer.h"

#include <QObject>
#include <functional>

namespace nivola::windows {

// Whether the weather can read the dock and other programs' windows, so snow settles on them.
// X11 asks no permission for it: the answer is a probe of the session (platform's
// `otherWindowsReadable`), asked again on `refresh` and `request`. The effects tab and the help
// questions show it and follow it live. GUI thread only.
class DockAccess final : public QObject {
    Q_OBJECT
public:
    using Probe = std::function<bool()>;

    explicit DockAccess(Probe probe, QObject* parent = nullptr);

    // The program's one instance, probing the running session.
    static DockAccess& shared();

    bool allowed() const { return m_allowed; }
    void setAllowed(bool allowed);
    // Probes again.
    void refresh();
    // What an "Allow" button runs: probes again and opens nothing, since nothing can be granted.
    void request();

Q_SIGNALS:
    void allowedChanged(bool allowed);

private:
    Probe m_probe;
    bool m_allowed = false;
};

} // namespace nivola::windows
