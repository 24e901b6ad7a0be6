/*
 * Makes one OpenGL context on an offscreen surface for the whole process and lends it out. The
 * first call to shared builds the device, and later calls give the same pointer, null included.
 * Work in the context sits between use and done, which keep in two members what was current
 * beforehand and put it back.
 */
#include "weather/gl_device.h"

#include "platform/render_surface.h"
#include "weather/layer.h"
#include "weather/weather_log.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLVersionFunctionsFactory>

namespace nivola::weather {

namespace {

std::shared_ptr<GlDevice>& sharedDevice()
{
    static std::shared_ptr<GlDevice> device;
    return device;
}

} // namespace

std::shared_ptr<GlDevice> GlDevice::shared()
{
    // The flag records the attempt, not its success: after a failure the pointer stays null and
    // later calls neither try nor log again.
    static bool tried = false;
    if (!tried) {
        tried = true;
        sharedDevice() = make();
        // The context must go while the window system is still there; renderers holding it let
        // go of it in their own post routines.
        if (sharedDevice())
            qAddPostRoutine([] { sharedDevice().reset(); });
    }
    return sharedDevice();
}

std::shared_ptr<GlDevice> GlDevice::make()
{
    if (!QOpenGLContext::supportsThreadedOpenGL()) {
        qCWarning(lcWeather) << "OpenGL cannot be used from render threads here: no weather is drawn";
        return nullptr;
    }
    const QSurfaceFormat format = RenderSurface::format(false);
    auto surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(format);
    surface->create();
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(format);
    if (!surface->isValid() || !context->create()) {
        qCWarning(lcWeather) << "no OpenGL context: no weather is drawn";
        return nullptr;
    }
    // The constructor is private, which std::make_shared cannot reach, so the object is created
    // with new here.
    std::shared_ptr<GlDevice> device(new GlDevice(std::move(surface), std::move(context)));
    QOpenGLFunctions_3_3_Core* gl = device->use();
    // On null, use has already called done, so the earlier context is current again and this path
    // only drops the device.
    if (!gl) {
        qCWarning(lcWeather) << "no OpenGL 3.3 core profile: no weather is drawn";
        return nullptr;
    }
    qCInfo(lcWeather).noquote() << "drawing with"
                                << reinterpret_cast<const char*>(gl->glGetString(GL_RENDERER)); // NOLINT
    device->done();
    return device;
}

GlDevice::GlDevice(std::unique_ptr<QOffscreenSurface> surface, std::unique_ptr<QOpenGLContext> context)
    : m_surface(std::move(surface))
    , m_context(std::move(context))
{
}

GlDevice::~GlDevice()
{
    // The programs go with the last context of their share group, before its surface.
    m_context.reset();
    m_surface.reset();
}

QOpenGLFunctions_3_3_Core* GlDevice::use()
{
    // Saved before makeCurrent so that done can restore it on the failure paths below too. There
    // is one pair of fields, so a second use before done would overwrite what the first one saved.
    m_before = QOpenGLContext::currentContext();
    m_beforeSurface = m_before ? m_before->surface() : nullptr;
    if (!m_context->makeCurrent(m_surface.get())) {
        done();
        return nullptr;
    }
    auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(m_context.get());
    if (!gl || !gl->initializeOpenGLFunctions()) {
        done();
        return nullptr;
    }
    return gl;
}

void GlDevice::done()
{
    // With no earlier context or surface to go back to, the device's own context is just released
    // from the thread.
    if (m_before && m_beforeSurface)
        m_before->makeCurrent(m_beforeSurface);
    else
        m_context->doneCurrent();
    m_before = nullptr;
    m_beforeSurface = nullptr;
}

} // namespace nivola::weather
