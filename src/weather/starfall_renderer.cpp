/*
 * Turns the state of a starfall field into instanced OpenGL draws. `stage` copies the scene size
 * and all records into a `Frame`; `draw` later feeds that copy to the GPU through the ring, so it
 * never reads the field itself. `make` builds the two programs once and the renderer keeps them.
 * The program list, the stream list and the header's two enums share one order, because the enums
 * index the lists.
 */
#include "weather/starfall_renderer.h"

#include "weather/gl_device.h"
#include "weather/layer.h"
#include "weather/shared_renderer.h"
#include "weather/starfall_field.h"

#include <cstddef>

namespace nivola::weather {

namespace {

// Both layers are four-corner strips, one per record.
constexpr GLsizei stripCorners = 4;

// One attribute covers neighbouring fields: the four floats from `position` take in size and
// angle, the two from `alpha` take in hue. The records must therefore stay packed in this order.
std::vector<GlStream> streams()
{
    using starfallGpu::Star;
    using starfallGpu::Trail;
    // In the order of StarfallRenderer::Stream; attributes in the shaders' locations.
    return {
        {GlStream::Kind::instances, sizeof(Star), {{4, offsetof(Star, position)}, {2, offsetof(Star, alpha)}}},
        {GlStream::Kind::instances, sizeof(Trail), {{4, offsetof(Trail, head)}, {3, offsetof(Trail, width)}}},
    };
}

} // namespace

StarfallRenderer::Frames::Frames(const StarfallRenderer& renderer)
    : GlRing(renderer.programs(), streams(), sizeof(Scene))
{
}

StarfallRenderer* StarfallRenderer::shared()
{
    return sharedRenderer<StarfallRenderer>([] { return make(StarfallShaderSources::standard()); });
}

std::unique_ptr<StarfallRenderer> StarfallRenderer::make(const StarfallShaderSources& sources)
{
    std::optional<GlPrograms> programs = GlPrograms::make(GlDevice::shared(),
        {{"trails", sources.trailVertex, sources.trailFragment}, {"stars", sources.starVertex, sources.starFragment}});
    if (!programs)
        return nullptr;
    // `std::make_unique` could not reach the private constructor.
    return std::unique_ptr<StarfallRenderer>(new StarfallRenderer(std::move(*programs)));
}

StarfallRenderer::StarfallRenderer(GlPrograms programs)
    : m_programs(std::move(programs))
{
}

QOpenGLContext* StarfallRenderer::device() const
{
    return m_programs.device().context();
}

void StarfallRenderer::stage(const StarfallField& field, Frame& frame)
{
    frame.scene.width = field.width();
    frame.scene.height = field.height();
    // The field writes through a bare pointer, so the room must be there first: 40 stars and 3
    // sparks need 43 records.
    frame.stars.resize(field.stars().size() + field.sparks().size());
    field.writeStars(frame.stars.data());
    frame.trails.resize(field.meteors().size());
    field.writeTrails(frame.trails.data());
}

void StarfallRenderer::draw(const Frame& frame, Frames& frames, QSize pixels) const
{
    QOpenGLFunctions_3_3_Core* gl = frames.gl();
    if (!gl || !frames.acquired())
        return;
    // A frame without any records still passes through `begin` and `finish`; just the draw calls
    // are skipped.
    frames.begin(pixels);
    // Light adds up; alpha covers what is below.
    gl->glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    frames.bindBlock(frame.scene);
    if (!frame.stars.empty()) {
        frames.bindStream(starRecords, frame.stars);
        gl->glUseProgram(frames.program(starsProgram));
        gl->glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, stripCorners, GLsizei(frame.stars.size()));
    }
    if (!frame.trails.empty()) {
        frames.bindStream(trailRecords, frame.trails);
        gl->glUseProgram(frames.program(trailsProgram));
        gl->glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, stripCorners, GLsizei(frame.trails.size()));
    }
    frames.finish();
}

} // namespace nivola::weather
