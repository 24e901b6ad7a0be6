#pragma once

#include "platform/layer.h"
#include "platform/x11/connection.h"

#include <QObject>
#include <QSocketNotifier>
#include <cstdint>
#include <functional>
#include <memory>
#include <xcb/xcb.h>

namespace nivola::platform::x11 {

// XInput 2 raw events of the kinds one asks for, from every master device, selected on the root
// window of a connection of its own: the input of other programs reaches it as well, whoever
// holds a grab (XInput 2.1 and later). The X server sends them only while it lives. GUI thread.
class RawInput final : public QObject {
public:
    // Hears the raw events of `mask` (XCB_INPUT_XI_EVENT_MASK_RAW_…) and hands each to `heard`,
    // as it is read; `purpose` names them for the log ("the button presses"). Null where the X
    // server cannot tell them; `refused` then hears why, for the log.
    static std::unique_ptr<RawInput> listen(const char* purpose, std::uint32_t mask,
        std::function<void(const xcb_ge_generic_event_t&)> heard, const std::function<void(const char*)>& refused);

private:
    RawInput(
        PrivateConnection connection, std::uint8_t opcode, std::function<void(const xcb_ge_generic_event_t&)> heard);
    void readEvents();

    PrivateConnection m_connection;
    std::uint8_t m_opcode;
    std::function<void(const xcb_ge_generic_event_t&)> m_heard;
    QSocketNotifier m_notifier;
};

} // namespace nivola::platform::x11
