#pragma once

#include "weather/layer.h"

#include <QOpenGLFunctions_3_3_Core>
#include <memory>

class QOffscreenSurface;
class QSurface;
class QOpenGLContext;

namespace nivola::weather {

// The process's root OpenGL context. Every weather renderer builds its programs in it and every
// render thread's context shares with it, so all weathers draw through one share group.
class GlDevice {
public:
    // The one device, made on first use and kept until the application ends; null when OpenGL 3.3
    // core cannot be used from render threads here (logged once). GUI thread.
    static std::shared_ptr<GlDevice> shared();
    ~GlDevice();
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    QOpenGLContext* context() const { return m_context.get(); }
    // Makes the context current on its own offscreen surface and gives its functions; null when
    // that fails. GUI thread; pair with done(), which makes the context that was current before
    // current again.
    QOpenGLFunctions_3_3_Core* use();
    void done();

private:
    GlDevice(std::unique_ptr<QOffscreenSurface> surface, std::unique_ptr<QOpenGLContext> context);
    static std::shared_ptr<GlDevice> make();

    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    QOpenGLContext* m_before = nullptr; // current before use()
    QSurface* m_beforeSurface = nullptr;
};

} // namespace nivola::weather
