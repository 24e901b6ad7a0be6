/*
 * Carries fireflies from their field to the screen in two steps. stage() copies the field's size
 * and flies into a plain frame, so draw() reads that copy and never the field. draw() then hands
 * the copy to the ring and draws one instanced sprite per fly; unless a ring frame has been
 * acquired first, it does nothing.
 */
#include "weather/firefly_renderer.h"

#include "weather/firefly_field.h"
#include "weather/firefly_shaders.h"
#include "weather/gl_device.h"
#include "weather/layer.h"
#include "weather/shared_renderer.h"

namespace nivola::weather {

namespace {

// A fly's sprite: an octagon round its light, a triangle strip of eight corners.
constexpr GLsizei spriteCorners = 8;

std::vector<GlStream> fireflyStreams()
{
    // The second attribute's 4 floats start at byte 8 and take in glow, hue, size and padding,
    // ending at byte 24, the size of one instance.
    return {{GlStream::Kind::instances, sizeof(FlyInstance),
        {{2, offsetof(FlyInstance, position)}, {4, offsetof(FlyInstance, glow)}}}};
}

} // namespace

FireflyRenderer::Frames::Frames(const FireflyRenderer& renderer)
    : GlRing(renderer.programs(), fireflyStreams(), sizeof(FireflyScene))
{
}

FireflyRenderer* FireflyRenderer::shared()
{
    return sharedRenderer<FireflyRenderer>([] { return make(fireflyProgramSource()); });
}

std::unique_ptr<FireflyRenderer> FireflyRenderer::make(const GlProgramSource& source)
{
    std::optional<GlPrograms> programs = GlPrograms::make(GlDevice::shared(), {source});
    if (!programs)
        return nullptr;
    return std::unique_ptr<FireflyRenderer>(new FireflyRenderer(std::move(*programs)));
}

FireflyRenderer::FireflyRenderer(GlPrograms programs)
    : m_programs(std::move(programs))
{
}

QOpenGLContext* FireflyRenderer::device() const
{
    return m_programs.device().context();
}

void FireflyRenderer::stage(const FireflyField& field, FireflyFrame& frame)
{
    frame.scene = {field.width(), field.height(), {}};
    frame.flies.resize(field.flies().size());
    // Taken after the resize, which may move the list's storage; the loop fills exactly the
    // entries made there.
    FlyInstance* instance = frame.flies.data();
    for (const Firefly& fly : field.flies())
        *instance++ = {fly.position, fly.lit, fly.hue, fly.size, 0};
}

void FireflyRenderer::draw(const FireflyFrame& frame, Frames& frames, QSize pixels) const
{
    if (!frames.acquired())
        return;
    QOpenGLFunctions_3_3_Core* gl = frames.gl();
    frames.begin(pixels);
    // Light adds up where flies meet; the coverage still blends as premultiplied alpha.
    gl->glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    frames.bindBlock(frame.scene);
    // Without flies only the draw call is skipped: the frame begun above must still reach
    // finish().
    if (!frame.flies.empty()) {
        frames.bindStream(0, frame.flies);
        gl->glUseProgram(frames.program(0));
        gl->glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, spriteCorners, GLsizei(frame.flies.size()));
    }
    frames.finish();
}

} // namespace nivola::weather
