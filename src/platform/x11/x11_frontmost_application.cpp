/*
 * Keeps a description of the active window's application, rebuilt when the active window or the
 * client list changes. Listeners are told only when the process, executable or class names differ.
 * Activation just passes a request on; the stored value follows once the watch reports a change.
 */
#include "platform/x11/x11_frontmost_application.h"

#include "platform/layer.h"
#include "platform/linux/process_executable.h"
#include "platform/window_hints.h"
#include "platform/x11/desktop_watch.h"

namespace nivola::platform::x11 {

namespace {

// The window id is left out on purpose of the comparison: moving between two windows with the same
// pid, executable and class is no change of application. Two empty values are equal, an empty and
// a filled one are not.
bool sameApplication(const std::optional<ActiveApplication>& a, const std::optional<ActiveApplication>& b)
{
    if (!a || !b)
        return !a && !b;
    return a->pid == b->pid && a->executable == b->executable && a->instanceName == b->instanceName
        && a->className == b->className;
}

} // namespace

X11FrontmostApplication::X11FrontmostApplication(DesktopWatch& watch, QObject* parent)
    : FrontmostApplication(parent)
    , m_watch(watch)
{
    connect(&m_watch, &DesktopWatch::activeWindowChanged, this, &X11FrontmostApplication::update);
    // The active window's owner may be read after the window became active.
    connect(&m_watch, &DesktopWatch::clientsChanged, this, &X11FrontmostApplication::update);
    update();
}

void X11FrontmostApplication::activate(uint32_t window)
{
    activateWindow(window);
}

void X11FrontmostApplication::update()
{
    std::optional<ActiveApplication> now;
    if (const ClientState* client = m_watch.client(m_watch.activeWindow())) {
        ActiveApplication application;
        application.window = client->window;
        application.pid = localPid(*client, m_watch.ownership());
        if (client->wmClass) {
            application.instanceName = client->wmClass->instanceName;
            application.className = client->wmClass->className;
        }
        // The program a process runs changes only with exec: read it once per process.
        if (m_current && m_current->pid == application.pid && !m_current->executable.isEmpty())
            application.executable = m_current->executable;
        else if (application.pid)
            application.executable = processExecutable(*application.pid);
        now = application;
    }
    const bool differs = !sameApplication(now, m_current);
    // Stored even when nothing is announced, so current() names the new window after a switch
    // within one application.
    m_current = now;
    if (differs)
        Q_EMIT changed();
}

} // namespace nivola::platform::x11
