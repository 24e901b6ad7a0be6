#pragma once

#include "platform/input_state.h"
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

} // namespace nivola::test
