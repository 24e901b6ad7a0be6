/*
 * Finds the GLX call that copies part of the back buffer and binds it to the display and drawable
 * current on the calling thread.
 */
#include "platform/sub_buffer_copy.h"

#include "platform/layer.h"

#include <QByteArray>
#include <QByteArrayList>

#include <GL/glx.h>

namespace nivola::platform {

namespace {

constexpr const char* extension = "GLX_MESA_copy_sub_buffer";
using CopySubBuffer = void (*)(Display*, GLXDrawable, int, int, int, int);

} // namespace

std::optional<SubBufferCopy> SubBufferCopy::current()
{
    // Without GLX (an EGL context) there is no current GLX display.
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable)
        return std::nullopt;
    // Split at spaces so that whole names are compared: a longer extension name that merely
    // contains this one does not match.
    const QByteArrayList extensions = QByteArray(glXQueryExtensionsString(display, DefaultScreen(display))).split(' ');
    const auto copy = glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA"));
    // The pointer alone proves nothing, as GLX may return one for a function the driver lacks, so
    // the extension must be listed too.
    if (!extensions.contains(extension) || !copy)
        return std::nullopt;
    return SubBufferCopy(display, drawable, copy);
}

SubBufferCopy::SubBufferCopy(void* display, unsigned long drawable, Function copy)
    : m_display(display)
    , m_drawable(drawable)
    , m_copy(copy)
{
}

void SubBufferCopy::show(const QRect& rect) const
{
    // Stored as a plain function pointer, it must get its real signature back before the call.
    reinterpret_cast<CopySubBuffer>(m_copy)(
        static_cast<Display*>(m_display), m_drawable, rect.x(), rect.y(), rect.width(), rect.height());
}

} // namespace nivola::platform
