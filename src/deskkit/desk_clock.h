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
class FrameBeat;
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

// The desk's frame clock: the frames of everything that moves on the desktop, 60 a second while
// someone listens, handed to the listeners in a fixed order. Given a beat, it ticks with the
// screen's weather frames, so a compositor blends the desk's changes and the weather's in one
// paint; its own 60 Hz timer ticks whenever no beat comes. GUI thread only.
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
    // The timer keeps still while a beat came this recently (seconds)...
    static constexpr double beatLapse = 1.5 * frameInterval;
    // ...and a beat this soon after the last one it ticked is let pass: the weather's frames
    // come faster than the desk's while a window is dragged.
    static constexpr double shortestBeat = 0.75 * frameInterval;

    // `beat`, when given, outlives the clock.
    DeskClock(Clock& clock, InputState& input, FrameBeat* beat = nullptr);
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
    // The timer's frame, unless beats lead; a beat's frame, unless it comes too soon.
    void timed();
    void beaten();
    void drop(const Listener* listener);
    void startOrStop();

    Clock& m_clock;
    InputState& m_input;
    FrameBeat* m_beat;
    std::optional<double> m_beatenAt; // the last frame a beat ticked
    std::vector<std::shared_ptr<Listener>> m_listeners; // in calling order
    std::unique_ptr<ClockTimer> m_timer;
    bool m_inFrame = false;
};

} // namespace nivola::deskkit
