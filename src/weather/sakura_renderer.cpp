/*
 * Copies a field's sprites into a frame and draws them as instanced quads with one of two
 * programs. The path has two halves: stage reads the field, while draw reads only the frame and
 * its ring, so the field may move on between them. Instances come from make, which gives null when
 * the programs cannot be built.
 */
#include "weather/sakura_renderer.h"

#include "weather/gl_device.h"
#include "weather/layer.h"
#include "weather/sakura_field.h"
#include "weather/shared_renderer.h"

namespace nivola::weather {

namespace {

constexpr GLsizei quadCorners = 4;
// The programs in the order they are made.
constexpr std::size_t petalProgram = 0;
constexpr std::size_t leafProgram = 1;

// Each pair is a float count and an offset, and must stay in step with the vertex shader's vec2
// position, vec4 pose and vec4 look.
std::vector<GlStream> petalStreams()
{
    // The record's ten floats as three attributes, in the order the shader names them.
    return {{GlStream::Kind::instances, sizeof(SakuraSprite),
        {{2, offsetof(SakuraSprite, position)}, {4, offsetof(SakuraSprite, size)}, {4, offsetof(SakuraSprite, soft)}}}};
}

} // namespace

SakuraRenderer::Frames::Frames(const SakuraRenderer& renderer)
    : GlRing(renderer.programs(), petalStreams(), sizeof(Scene))
{
}

SakuraRenderer* SakuraRenderer::shared()
{
    return sharedRenderer<SakuraRenderer>([] { return make(SakuraShaderSources::standard()); });
}

std::unique_ptr<SakuraRenderer> SakuraRenderer::make(const SakuraShaderSources& sources)
{
    // The order here gives each program its index: petals first to match petalProgram, leaves
    // second to match leafProgram.
    std::optional<GlPrograms> programs = GlPrograms::make(GlDevice::shared(),
        {{"petals", sources.vertex, sources.petalFragment}, {"leaves", sources.vertex, sources.leafFragment}});
    if (!programs)
        return nullptr;
    return std::unique_ptr<SakuraRenderer>(new SakuraRenderer(std::move(*programs)));
}

SakuraRenderer::SakuraRenderer(GlPrograms programs)
    : m_programs(std::move(programs))
{
}

QOpenGLContext* SakuraRenderer::device() const
{
    return m_programs.device().context();
}

void SakuraRenderer::stage(const SakuraField& field, Frame& frame)
{
    frame.scene = {field.width(), field.height(), {}};
    frame.kind = field.kind();
    // writeSprites gets a bare pointer and writes one record per petal, so the room has to be made
    // first.
    frame.petals.resize(field.petals().size());
    field.writeSprites(frame.petals.data());
}

void SakuraRenderer::draw(const Frame& frame, Frames& frames, QSize pixels) const
{
    if (!frames.acquired())
        return;
    // begin and finish run for an empty frame too, so the last petals are still cleared away.
    frames.begin(pixels);
    if (!frame.petals.empty() && !pixels.isEmpty()) {
        frames.bindBlock(frame.scene);
        frames.bindStream(0, frame.petals);
        QOpenGLFunctions_3_3_Core* gl = frames.gl();
        gl->glUseProgram(frames.program(frame.kind == SakuraField::Kind::leaves ? leafProgram : petalProgram));
        gl->glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, quadCorners, GLsizei(frame.petals.size()));
    }
    frames.finish();
}

} // namespace nivola::weather
