/*
 * Builds the object through which the program reads the desktop, with either X11 and D-Bus readers
 * or null ones behind the same accessors. `open` tries the X11 set first, which exists only if a
 * `DesktopWatch` can be opened. That watch is shared by the window, dock, stacking, compositor and
 * background readers, so it is made before them. The screen state comes last, for both sets, and
 * is tied to the server's screen saver only where there is a watch.
 */
#include "platform/desktop.h"

#include "platform/accessibility_options.h"
#include "platform/frame_beat.h"
#include "platform/layer.h"
#include "platform/linux/plank_dock_items.h"
#include "platform/linux/plank_dock_zoom.h"
#include "platform/linux/session_idle_system.h"
#include "platform/linux/session_screen_state.h"
#include "platform/null_desktop.h"
#include "platform/power_state.h"
#include "platform/x11/desktop_watch.h"
#include "platform/x11/display_power.h"
#include "platform/x11/idle_time.h"
#include "platform/x11/x11_compositor.h"
#include "platform/x11/x11_desktop_background.h"
#include "platform/x11/x11_dock_watch.h"
#include "platform/x11/x11_frontmost_application.h"
#include "platform/x11/x11_input_state.h"
#include "platform/x11/x11_window_levels.h"
#include "platform/x11/x11_window_list.h"
#include "platform/x11_or_null.h"

#include <QDBusConnection>
#include <QProcessEnvironment>

namespace nivola::platform {

// The frame beat is made here, so both sets have one. The other members stay null until `open`
// fills them, and the accessors dereference them unchecked.
Desktop::Desktop()
    : m_frames(std::make_unique<FrameBeat>())
{
}

// Defaulted here because the header only forward-declares the members' types, and deleting them
// needs their definitions. Members are destroyed in reverse order of declaration, so the docks go
// before the Plank readers and the watch they were given.
Desktop::~Desktop() = default;

std::unique_ptr<Desktop> Desktop::open(Clock& clock)
{
    const auto openX11 = [&clock]() -> std::unique_ptr<Desktop> {
        std::unique_ptr<x11::DesktopWatch> watch = x11::DesktopWatch::open();
        if (!watch)
            return nullptr;
        // The constructor is private, so `std::make_unique` cannot call it.
        std::unique_ptr<Desktop> desktop(new Desktop);
        desktop->m_watch = std::move(watch);
        x11::DesktopWatch& w = *desktop->m_watch;
        desktop->m_plank = std::make_unique<PlankDockItems>(QDBusConnection::sessionBus(), clock);
        desktop->m_plankZoom
            = std::make_unique<PlankDockZoom>(QDBusConnection::sessionBus(), QProcessEnvironment::systemEnvironment());
        desktop->m_windows = std::make_unique<x11::X11WindowList>(w);
        desktop->m_docks = std::make_unique<x11::X11DockWatch>(w, desktop->m_plank.get(), desktop->m_plankZoom.get());
        desktop->m_frontmost = std::make_unique<x11::X11FrontmostApplication>(w);
        desktop->m_levels = std::make_unique<x11::X11WindowLevels>(w);
        desktop->m_input = std::make_unique<x11::X11InputState>(clock);
        desktop->m_compositor = std::make_unique<x11::X11Compositor>(w);
        desktop->m_background = std::make_unique<x11::X11DesktopBackground>(w);
        desktop->m_idle = std::make_unique<SessionIdleSystem>(QDBusConnection::systemBus(),
            QDBusConnection::sessionBus(), DesktopSession::from(QProcessEnvironment::systemEnvironment()),
            SessionIdleSystem::ServerReadings{x11::idleSeconds, x11::blankingTimeouts});
        return desktop;
    };
    const auto makeNull = [] {
        std::unique_ptr<Desktop> desktop(new Desktop);
        desktop->m_windows = std::make_unique<NullWindowList>();
        desktop->m_docks = std::make_unique<NullDockWatch>();
        desktop->m_frontmost = std::make_unique<NullFrontmostApplication>();
        desktop->m_levels = std::make_unique<NullWindowLevels>();
        desktop->m_input = std::make_unique<NullInputState>();
        desktop->m_compositor = std::make_unique<NullCompositor>();
        desktop->m_background = std::make_unique<NullDesktopBackground>();
        desktop->m_idle = std::make_unique<NullIdleSystem>();
        return desktop;
    };
    std::unique_ptr<Desktop> desktop = x11OrNull<Desktop>(openX11, makeNull);
    auto screen = std::make_unique<SessionScreenState>(
        QDBusConnection::systemBus(), QDBusConnection::sessionBus(), x11::displaysPoweredOn, clock);
    // The null set has no watch. The saver's present state is copied first, since the signal tells
    // only of later changes. With the screen state as its receiver, the connection ends when
    // either object is destroyed.
    if (x11::DesktopWatch* watch = desktop->m_watch.get()) {
        screen->setServerSaverRunning(watch->serverSaverRunning());
        QObject::connect(
            watch, &x11::DesktopWatch::serverSaverChanged, screen.get(), &SessionScreenState::setServerSaverRunning);
    }
    desktop->m_screen = std::move(screen);
    return desktop;
}

PowerState& Desktop::power() const
{
    return PowerState::system();
}

AccessibilityOptions& Desktop::accessibility() const
{
    return AccessibilityOptions::system();
}

} // namespace nivola::platform
