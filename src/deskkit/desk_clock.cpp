/*
 * Calls its listeners once a frame, from a repeating timer or from a beat when one is given; both
 * end in `tick`, which hands every listener the same `DeskFrame`. `listen` and the handles it
 * returns add and drop listeners, and `startOrStop` starts or ends the timer and the beat to
 * match. Within a frame it does nothing, and `tick` itself stops both at the end if nobody is
 * left.
 */
#include "deskkit/desk_clock.h"

#include "deskkit/layer.h"
#include "kit/figure/held_flushes.h"
#include "platform/clock.h"
#include "platform/coordinate_space.h"
#include "platform/frame_beat.h"

#include <algorithm>

namespace nivola::deskkit {

DeskFrame::DeskFrame(double at, InputState& input)
    : now(at)
    , m_input(input)
{
}

std::optional<GlobalPointer> DeskFrame::pointer(const CoordinateSpace& space) const
{
    // The outer optional tells whether a reading was tried, the inner one whether it succeeded, so
    // a failed reading is shared too and not tried again in this frame.
    if (!m_reading)
        m_reading = m_input.pointer();
    const std::optional<PointerReading>& reading = *m_reading;
    if (!reading)
        return std::nullopt;
    return GlobalPointer{space.toGlobal(space.fromNative(QPointF(reading->position))), reading->leftButtonDown};
}

// Shared, so that the copy `tick` walks keeps a listener alive when it is dropped in mid-frame;
// `active` then keeps it from being called.
struct DeskClock::Listener {
    Order order;
    std::function<void(const DeskFrame&)> frame;
    bool active = true;
};

class DeskClock::Handle final : public Listening {
public:
    Handle(DeskClock& clock, const Listener* listener)
        : m_clock(clock)
        , m_listener(listener)
    {
    }
    // Reaches into the clock, so a handle has to go before the clock does.
    ~Handle() override { m_clock.drop(m_listener); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

private:
    DeskClock& m_clock;
    const Listener* m_listener;
};

DeskClock::DeskClock(Clock& clock, InputState& input, FrameBeat* beat)
    : m_clock(clock)
    , m_input(input)
    , m_beat(beat)
{
}

DeskClock::~DeskClock()
{
    // The beat outlives the clock and holds a callback that captures it.
    if (m_beat)
        m_beat->follow({});
}

std::unique_ptr<DeskClock::Listening> DeskClock::listen(Order order, std::function<void(const DeskFrame&)> frame)
{
    auto listener = std::make_shared<Listener>(Listener{order, std::move(frame)});
    // After every listener of the same or an earlier order.
    const auto at = std::upper_bound(m_listeners.begin(), m_listeners.end(), order,
        [](Order wanted, const std::shared_ptr<Listener>& other) { return wanted < other->order; });
    // Taken before the move below empties `listener`; the handle uses it only to find the entry
    // again.
    const Listener* added = listener.get();
    m_listeners.insert(at, std::move(listener));
    startOrStop();
    return std::make_unique<Handle>(*this, added);
}

bool DeskClock::running() const
{
    return m_timer && m_timer->isActive();
}

void DeskClock::drop(const Listener* listener)
{
    const auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
        [listener](const std::shared_ptr<Listener>& entry) { return entry.get() == listener; });
    if (it == m_listeners.end())
        return;
    (*it)->active = false;
    m_listeners.erase(it);
    startOrStop();
}

// The timer is replaced only between frames: a frame's listeners may come and go while it fires.
void DeskClock::startOrStop()
{
    if (m_inFrame)
        return;
    if (m_listeners.empty()) {
        m_timer.reset();
        if (m_beat)
            m_beat->follow({});
    } else if (!running()) {
        m_timer = m_clock.start(frameInterval, Clock::Repeat::repeating, [this] { timed(); });
        if (m_beat)
            m_beat->follow([this] { beaten(); }, 1 / frameInterval);
    }
}

void DeskClock::timed()
{
    // A lapse of 1.5 frames is 25 ms: a timer firing 10 ms after a beat does nothing, one firing
    // 30 ms after it ticks.
    if (!m_beatenAt || m_clock.now() - *m_beatenAt >= beatLapse)
        tick();
}

void DeskClock::beaten()
{
    // A beat that comes after the listeners left, before the timer is let go.
    if (!running())
        return;
    const double now = m_clock.now();
    // The shortest gap is 12.5 ms. With beats every 8 ms, the one at 8 is passed over without
    // being noted, so the one at 16 is measured from 0 and ticks.
    if (m_beatenAt && now - *m_beatenAt < shortestBeat)
        return;
    m_beatenAt = now;
    tick();
}

void DeskClock::tick()
{
    const DeskFrame frame(m_clock.now(), m_input);
    // Listeners may begin or drop out while being called, which would invalidate a loop over
    // `m_listeners` itself. The copy also leaves newcomers to the next frame.
    const std::vector<std::shared_ptr<Listener>> listeners = m_listeners;
    m_inFrame = true;
    {
        // Every figure's changes of the frame reach the window system together, at its end.
        const HeldFlushes held;
        for (const std::shared_ptr<Listener>& listener : listeners) {
            if (listener->active)
                listener->frame(frame);
        }
    }
    m_inFrame = false;
    // Stopped here, and let go at the next change: never inside its own call.
    if (m_listeners.empty()) {
        m_timer->stop();
        if (m_beat)
            m_beat->follow({});
    }
}

} // namespace nivola::deskkit
