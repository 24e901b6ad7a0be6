#pragma once

#include "platform/layer.h"

#include <memory>

namespace nivola::platform {

class AccessibilityOptions;
class Clock;
class Compositor;
class DesktopBackground;
class DockWatch;
class FrameBeat;
class FrontmostApplication;
class IdleSystem;
class InputState;
class PlankDockItems;
class PlankDockZoom;
class PowerState;
class ScreenState;
class WindowLevels;
class WindowList;
namespace x11 {
class DesktopWatch;
}

// The readings of the desktop the weather stands on (the compositor and the desktop's picture
// among them), and the stacking of the program's own desk windows, chosen once at start-up: the
// X11 ones and the session's services (D-Bus) on an X11 desktop, null ones where there is no X
// display. Made and used on the GUI thread.
class Desktop {
public:
    static std::unique_ptr<Desktop> open(Clock& clock);
    ~Desktop();

    WindowList& windows() const { return *m_windows; }
    DockWatch& docks() const { return *m_docks; }
    FrontmostApplication& frontmost() const { return *m_frontmost; }
    WindowLevels& levels() const { return *m_levels; }
    InputState& input() const { return *m_input; }
    ScreenState& screen() const { return *m_screen; }
    // What the screen saver reads of the desktop's idle handling.
    IdleSystem& idle() const { return *m_idle; }
    // The machine's power settings and the desktop's accessibility options, the same the usage
    // events read.
    PowerState& power() const;
    AccessibilityOptions& accessibility() const;
    Compositor& compositor() const { return *m_compositor; }
    DesktopBackground& background() const { return *m_background; }
    // The screens' frames, which the desk's frames follow.
    FrameBeat& frames() const { return *m_frames; }

private:
    Desktop();

    std::unique_ptr<x11::DesktopWatch> m_watch;
    std::unique_ptr<PlankDockItems> m_plank;
    std::unique_ptr<PlankDockZoom> m_plankZoom;
    std::unique_ptr<WindowList> m_windows;
    std::unique_ptr<DockWatch> m_docks;
    std::unique_ptr<FrontmostApplication> m_frontmost;
    std::unique_ptr<WindowLevels> m_levels;
    std::unique_ptr<InputState> m_input;
    std::unique_ptr<ScreenState> m_screen;
    std::unique_ptr<IdleSystem> m_idle;
    std::unique_ptr<Compositor> m_compositor;
    std::unique_ptr<DesktopBackground> m_background;
    std::unique_ptr<FrameBeat> m_frames;
};

} // namespace nivola::platform
