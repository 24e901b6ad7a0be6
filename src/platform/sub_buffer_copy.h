#pragma once

#include "platform/layer.h"

#include <QRect>
#include <optional>

namespace nivola::platform {

// Shows parts of the back buffer of the window the calling thread's OpenGL context is current
// on, leaving the back buffer as it is (GLX_MESA_copy_sub_buffer): a frame that changes a
// little redraws and shows only that, so neither the driver, the X server nor the compositor
// handles the whole window. Made and used on the render thread, with the context current.
class SubBufferCopy final {
public:
    // For the window the current context draws into; none where the driver cannot show parts
    // of a frame (then whole frames are swapped).
    static std::optional<SubBufferCopy> current();

    // Shows `rect` of the back buffer: pixels, origin at the bottom left, as OpenGL counts.
    void show(const QRect& rect) const;

private:
    using Function = void (*)();

    SubBufferCopy(void* display, unsigned long drawable, Function copy);

    // The GLX display, drawable and glXCopySubBufferMESA, with the X types kept out of here.
    void* m_display;
    unsigned long m_drawable;
    Function m_copy;
};

} // namespace nivola::platform
