#pragma once

#include "platform/input_state.h"
#include "platform/screen_state.h"
#include "platform/window_list.h"
#include "support/layer.h"

#include <vector>

namespace nivola::test {

// The pointer where the test puts it, in root pixels.
class GivenPointer final : public InputState {
public:
    std::optional<PointerReading> pointer() override { return reading; }
    double secondsSinceLeftRelease() const override { return 0; }
    std::optional<double> idleSeconds() override { return std::nullopt; }
    std::optional<PointerReading> reading;
};

// The windows on screen, as the test lists them.
class GivenWindows final : public WindowList {
public:
    const std::vector<ListedWindow>& windows() const override { return list; }
    // A window of the application with this class.
    void add(std::uint32_t id, const QString& owner)
    {
        ListedWindow window;
        window.id = id;
        window.className = owner;
        list.push_back(window);
    }
    std::vector<ListedWindow> list;
};

// A screen that is awake and wakes when the test says.
class GivenScreen final : public ScreenState {
public:
    bool screenAwake() const override { return true; }
    bool locked() const override { return false; }
    bool sessionActive() const override { return true; }
    bool desktopSaverRunning() const override { return false; }
    bool displaysAsleep() const override { return false; }
    // The machine woke from sleep.
    void wake() { Q_EMIT woke(); }
    // The displays were powered up again.
    void wakeDisplays()
    {
        Q_EMIT sleepChanged(false, QStringLiteral("DPMS"));
        Q_EMIT displaysAsleepChanged(false);
    }
};

} // namespace nivola::test
