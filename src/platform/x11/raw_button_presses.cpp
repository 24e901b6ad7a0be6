#include "platform/button_presses.h"
#include "platform/layer.h"

#include "platform/log.h"
#include "platform/x11/raw_input.h"

#include <utility>
#include <xcb/xinput.h>

namespace nivola::platform {

namespace {

// Raw button presses on the root window, so the presses of other programs reach the program too.
class RawButtonPresses final : public ButtonPresses {
public:
    void listen(std::unique_ptr<x11::RawInput> input) { m_input = std::move(input); }
    void heard(const xcb_ge_generic_event_t& event)
    {
        if (event.event_type != XCB_INPUT_RAW_BUTTON_PRESS)
            return;
        const auto& press = reinterpret_cast<const xcb_input_raw_button_press_event_t&>(event);
        Q_EMIT pressed(int(press.detail), press.time);
    }

private:
    std::unique_ptr<x11::RawInput> m_input;
};

} // namespace

std::unique_ptr<ButtonPresses> ButtonPresses::watch()
{
    auto presses = std::make_unique<RawButtonPresses>();
    std::unique_ptr<x11::RawInput> input = x11::RawInput::listen(
        "the button presses", XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS,
        [watched = presses.get()](const xcb_ge_generic_event_t& event) { watched->heard(event); },
        [](const char* why) {
            // Each watch asks again; the log hears why none comes only once.
            static bool told = false;
            if (!std::exchange(told, true))
                qCWarning(lcPlatform, "%s: clicks elsewhere are not heard", why);
        });
    if (!input)
        return nullptr;
    presses->listen(std::move(input));
    return presses;
}

} // namespace nivola::platform
