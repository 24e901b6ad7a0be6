#pragma once

#include "platform/input_state.h"
#include "platform/layer.h"

#include <QRect>
#include <cstdint>
#include <memory>
#include <optional>

namespace nivola::platform {

// The pointer and other windows' frames, read from the window system for a render thread over a
// connection of its own, so reading them never waits on the GUI thread. Made on the GUI thread,
// then used by one thread at a time.
class PointerReader {
public:
    virtual ~PointerReader() = default;

    // A reader over its own X connection; a null one, that reads nothing, without X.
    static std::unique_ptr<PointerReader> open();

    // Where the pointer is (root pixels) and whether the left button is held; nothing when the
    // window system cannot be asked.
    virtual std::optional<PointerReading> pointer() = 0;

    // What the application window `window` (an id of `ListedWindow::id`) covers with its frame,
    // in root pixels; nothing when it is gone or cannot be asked.
    virtual std::optional<QRect> windowFrame(std::uint32_t window) = 0;
};

} // namespace nivola::platform
