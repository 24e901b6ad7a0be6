#include "platform/layer.h"
#include "platform/pointer_motion.h"

#include "platform/log.h"
#include "platform/x11/raw_input.h"

#include <utility>
#include <xcb/xinput.h>

namespace nivola::platform {

namespace {

// Raw motion on the root window: the moves over other programs' windows reach the program too.
// Raw events carry no position; the moves read together are told once, and the listener reads
// the pointer itself.
class RawPointerMotion final : public PointerMotion {
public:
    void listen(std::unique_ptr<x11::RawInput> input) { m_input = std::move(input); }
    void heard(const xcb_ge_generic_event_t& event)
    {
        if (event.event_type != XCB_INPUT_RAW_MOTION || std::exchange(m_telling, true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_telling = false;
                Q_EMIT moved();
            },
            Qt::QueuedConnection);
    }

private:
    std::unique_ptr<x11::RawInput> m_input;
    bool m_telling = false; // a move waits to be told
};

} // namespace

std::unique_ptr<PointerMotion> PointerMotion::watch()
{
    auto motion = std::make_unique<RawPointerMotion>();
    std::unique_ptr<x11::RawInput> input = x11::RawInput::listen(
        "the pointer's moves", XCB_INPUT_XI_EVENT_MASK_RAW_MOTION,
        [watched = motion.get()](const xcb_ge_generic_event_t& event) { watched->heard(event); },
        [](const char* why) {
            static bool told = false;
            if (!std::exchange(told, true))
                qCWarning(lcPlatform, "%s: the pointer's moves elsewhere are not followed", why);
        });
    if (!input)
        return nullptr;
    motion->listen(std::move(input));
    return motion;
}

} // namespace nivola::platform
