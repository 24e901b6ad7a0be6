#pragma once

#include "platform/compositor.h"
#include "platform/desktop_background.h"
#include "platform/dock_watch.h"
#include "platform/frontmost_application.h"
#include "platform/idle_system.h"
#include "platform/input_state.h"
#include "platform/layer.h"
#include "platform/window_levels.h"
#include "platform/window_list.h"

#include <QHash>

namespace nivola::platform {

// The desktop readings where there is no X display (offscreen tests, Wayland): no windows, no
// docks, no application in front, no pointer; levels are remembered but stack nothing. No
// compositor is known to blend the program's windows, and no desktop picture can be read. The idle
// time is unknown, nothing holds the display awake or blanks it first, and no settings program
// is known.

class NullWindowList final : public WindowList {
    Q_OBJECT
public:
    using WindowList::WindowList;
    const std::vector<ListedWindow>& windows() const override { return m_windows; }

private:
    std::vector<ListedWindow> m_windows;
};

class NullDockWatch final : public DockWatch {
    Q_OBJECT
public:
    using DockWatch::DockWatch;
    const std::vector<DockReading>& docks() const override { return m_docks; }

private:
    std::vector<DockReading> m_docks;
};

class NullFrontmostApplication final : public FrontmostApplication {
    Q_OBJECT
public:
    using FrontmostApplication::FrontmostApplication;
    std::optional<ActiveApplication> current() const override { return std::nullopt; }
    void activate(uint32_t /*window*/) override { }
};

class NullInputState final : public InputState {
public:
    std::optional<PointerReading> pointer() override { return std::nullopt; }
    double secondsSinceLeftRelease() const override;
    std::optional<double> idleSeconds() override { return std::nullopt; }
};

class NullWindowLevels final : public WindowLevels {
    Q_OBJECT
public:
    using WindowLevels::WindowLevels;
    void setLevel(QWindow& window, int level) override;
    void raise(QWindow& /*window*/) override { }
    std::optional<int> level(const QWindow& window) const override;

private:
    QHash<const QWindow*, int> m_levels;
};

class NullCompositor final : public Compositor {
    Q_OBJECT
public:
    using Compositor::Compositor;
    bool active() const override { return false; }
};

class NullDesktopBackground final : public DesktopBackground {
    Q_OBJECT
public:
    using DesktopBackground::DesktopBackground;
    QImage picture() override { return {}; }
    bool covered(const QRect& /*area*/) const override { return false; }
};

class NullIdleSystem final : public IdleSystem {
    Q_OBJECT
public:
    using IdleSystem::IdleSystem;
    std::optional<double> idleSeconds() override { return std::nullopt; }
    bool displaySleepHeld() override { return false; }
    void setAnswering(bool /*on*/) override { }
    std::optional<int> displaySleepMinutes() const override { return std::nullopt; }
    bool desktopStartsFirst(int /*minutes*/) const override { return false; }
    std::optional<QStringList> settingsCommand() const override { return std::nullopt; }
};

} // namespace nivola::platform
