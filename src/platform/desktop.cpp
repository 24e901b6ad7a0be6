#include "platform/desktop.h"

#include "platform/linux/plank_dock_items.h"
#include "platform/linux/session_screen_state.h"
#include "platform/linux/system_power_state.h"
#include "platform/null_desktop.h"
#include "platform/x11/desktop_watch.h"
#include "platform/x11/display_power.h"
#include "platform/x11/x11_compositor.h"
#include "platform/x11/x11_desktop_background.h"
#include "platform/x11/x11_dock_watch.h"
#include "platform/x11/x11_frontmost_application.h"
#include "platform/x11/x11_input_state.h"
#include "platform/x11/x11_window_levels.h"
#include "platform/x11/x11_window_list.h"

#include <QDBusConnection>

namespace nivola {

Desktop::Desktop() = default;
Desktop::~Desktop() = default;

std::unique_ptr<Desktop> Desktop::open(Clock& clock)
{
    std::unique_ptr<Desktop> desktop(new Desktop);
    desktop->m_watch = x11::DesktopWatch::open();
    if (x11::DesktopWatch* watch = desktop->m_watch.get()) {
        desktop->m_plank = std::make_unique<PlankDockItems>(QDBusConnection::sessionBus(), clock);
        desktop->m_windows = std::make_unique<x11::X11WindowList>(*watch);
        desktop->m_docks = std::make_unique<x11::X11DockWatch>(*watch, desktop->m_plank.get());
        desktop->m_frontmost = std::make_unique<x11::X11FrontmostApplication>(*watch);
        desktop->m_levels = std::make_unique<x11::X11WindowLevels>(*watch);
        desktop->m_input = std::make_unique<x11::X11InputState>(clock);
        desktop->m_compositor = std::make_unique<x11::X11Compositor>(*watch);
        desktop->m_background = std::make_unique<x11::X11DesktopBackground>(*watch);
    } else {
        desktop->m_windows = std::make_unique<NullWindowList>();
        desktop->m_docks = std::make_unique<NullDockWatch>();
        desktop->m_frontmost = std::make_unique<NullFrontmostApplication>();
        desktop->m_levels = std::make_unique<NullWindowLevels>();
        desktop->m_input = std::make_unique<NullInputState>();
        desktop->m_compositor = std::make_unique<NullCompositor>();
        desktop->m_background = std::make_unique<NullDesktopBackground>();
    }
    desktop->m_screen = std::make_unique<SessionScreenState>(
        QDBusConnection::systemBus(), QDBusConnection::sessionBus(), x11::displaysPoweredOn, clock);
    desktop->m_power = std::make_unique<SystemPowerState>(QDBusConnection::systemBus());
    return desktop;
}

} // namespace nivola
