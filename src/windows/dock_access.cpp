/*
 * Keeps a probe's last answer and signals only when it changes: later answers pass through
 * `setAllowed`, while the constructor stores the first silently, or false without a probe.
 */
#include "windows/dock_access.h"

#include "platform/other_windows.h"
#include "windows/layer.h"

namespace nivola::windows {

DockAccess::DockAccess(Probe probe, QObject* parent)
    : QObject(parent)
    , m_probe(std::move(probe))
    , m_allowed(m_probe ? m_probe() : false)
{
}

DockAccess& DockAccess::shared()
{
    // Never deleted, so references stay valid until the program ends.
    static DockAccess* access = new DockAccess([] { return otherWindowsReadable(); });
    return *access;
}

void DockAccess::setAllowed(bool allowed)
{
    if (allowed == m_allowed)
        return;
    m_allowed = allowed;
    Q_EMIT allowedChanged(allowed);
}

void DockAccess::refresh()
{
    if (m_probe)
        setAllowed(m_probe());
}

void DockAccess::request()
{
    refresh();
}

} // namespace nivola::windows
