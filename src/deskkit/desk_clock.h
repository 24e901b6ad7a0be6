#pragma once

#include "deskkit/layer.h"
#include "platform/global_pointer.h"
#include "platform/input_state.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::platform {
class Clock;
class ClockTimer;
class CoordinateSpace;
} // namespace nivola::platform

namespace nivola::deskkit {

// One desk frame: its media time and the pointer, read from the window system at most once for
// all the frame's listeners. GUI thread only.
class DeskFrame {
public:
    double now = 0;

    // The pointer in the global points of `space`; the first listener to ask reads it, the
    // others share that reading. Nothing when it cannot be read.
    std::optional<GlobalPointer> pointer(const CoordinateSpace& space) const;

private:
    friend class DeskClock;
    DeskFrame(double at, InputState& input);

    InputState& m_input;
    mutable std::optional<std::optional<PointerReading>> m_reading; // none: not read yet
};

// The desk's frame clock: one 60 Hz timer for everything that moves on the desktop, running only
// while someone listens, and handing each frame to the listeners in a fixed order. GUI thread only.
class DeskClock {
public:
    // The listeners' order within a frame: the snow world before the decorations.
    enum class Order { snowWorld, decorations };

    // Stops listening when destroyed.
    class Listening {
    public:
        virtual ~Listening() = default;
    };

    static constexpr double frameInterval = 1.0 / 60;

    DeskClock(Clock& clock, InputState& input);
    ~DeskClock();
    DeskClock(const DeskClock&) = delete;
    DeskClock& operator=(const DeskClock&) = delete;

    // Calls `frame` every frame until the returned handle goes; listeners of one order are called
    // in the order they began. One that begins within a frame hears from the next one on.
    [[nodiscard]] std::unique_ptr<Listening> listen(Order order, std::function<void(const DeskFrame&)> frame);
    // The timer runs: someone listens.
    bool running() const;

private:
    struct Listener;
    class Handle;

    void tick();
    void drop(const Listener* listener);
    void startOrStop();

    Clock& m_clock;
    InputState& m_input;
    std::vector<std::shared_ptr<Listener>> m_listeners; // in calling order
    std::unique_ptr<ClockTimer> m_timer;
    bool m_inFrame = false;
};

} // namespace nivola::deskkit
