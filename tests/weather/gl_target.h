#pragma once

#include "support/layer.h"
#include "weather/gl_device.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLVersionFunctionsFactory>
#include <QSize>
#include <cstddef>
#include <memory>
#include <vector>

namespace nivola::test {

// One pixel as read back: premultiplied 8-bit RGBA.
struct Pixel {
    int r, g, b, a;
};

// Nothing was drawn into the pixel.
inline bool clear(Pixel p)
{
    return p.a == 0 && p.r == 0 && p.g == 0 && p.b == 0;
}

// A framebuffer of its own to draw a weather into, in a context that shares the device's
// programs as every render thread's does; the pixels are read back y up, like the panel's.
class GlTarget {
public:
    explicit GlTarget(QSize size)
        : m_size(size)
    {
        const std::shared_ptr<GlDevice> device = GlDevice::shared();
        if (!device)
            return;
        m_surface.setFormat(device->context()->format());
        m_surface.create();
        m_context.setShareContext(device->context());
        m_context.setFormat(device->context()->format());
        if (!m_context.create() || !m_context.makeCurrent(&m_surface)
            || !QOpenGLContext::areSharing(&m_context, device->context()))
            return;
        m_gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(&m_context);
        m_framebuffer = std::make_unique<QOpenGLFramebufferObject>(size);
    }
    ~GlTarget()
    {
        m_framebuffer.reset();
        m_context.doneCurrent();
    }
    GlTarget(const GlTarget&) = delete;
    GlTarget& operator=(const GlTarget&) = delete;

    // The context is current and the framebuffer made.
    bool ready() const { return m_gl && m_framebuffer; }
    QSize size() const { return m_size; }
    QOpenGLFunctions_3_3_Core& gl() const { return *m_gl; }

    // Binds the framebuffer for a frame to draw into.
    void bind() { m_framebuffer->bind(); }
    // Waits for the drawing, reads the pixels back and unbinds the framebuffer.
    void read()
    {
        m_gl->glFinish();
        m_pixels.assign(std::size_t(m_size.width()) * std::size_t(m_size.height()) * 4, 0);
        m_gl->glReadPixels(0, 0, m_size.width(), m_size.height(), GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
        m_framebuffer->release();
    }

    // The pixel at (x, y) of the last frame read, y up.
    Pixel at(int x, int y) const
    {
        const std::size_t i = (std::size_t(y) * std::size_t(m_size.width()) + std::size_t(x)) * 4;
        return {m_pixels[i], m_pixels[i + 1], m_pixels[i + 2], m_pixels[i + 3]};
    }
    const std::vector<unsigned char>& pixels() const { return m_pixels; }

private:
    QSize m_size;
    QOffscreenSurface m_surface;
    QOpenGLContext m_context;
    QOpenGLFunctions_3_3_Core* m_gl = nullptr;
    std::unique_ptr<QOpenGLFramebufferObject> m_framebuffer;
    std::vector<unsigned char> m_pixels;
};

} // namespace nivola::test
