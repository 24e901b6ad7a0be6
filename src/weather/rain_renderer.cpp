/*
 * Splits a frame's work in two: stage copies what a RainField shows into a RainFrame, and draw
 * later issues the GL calls from that copy alone. The programs are built once in make, and draw
 * picks them by their place in the list given there. Pieces go back to front, bow, flash, ripples
 * and strokes, each skipped when it has nothing to show.
 */
#include "weather/rain_renderer.h"

#include "weather/gl_device.h"
#include "weather/layer.h"
#include "weather/shared_renderer.h"

#include <cmath>

namespace nivola::weather {

namespace {

// The vertex programs work out each corner from gl_VertexID, so a quad needs no vertex data of its
// own.
constexpr GLsizei stripVertices = 4;

} // namespace

RainRenderer* RainRenderer::shared()
{
    return sharedRenderer<RainRenderer>([] { return make(RainShaderSources::standard(bowSteps)); });
}

std::unique_ptr<RainRenderer> RainRenderer::make(const RainShaderSources& sources)
{
    // The order must match the Program enum, whose values index this list when draw picks a
    // program.
    std::optional<GlPrograms> programs = GlPrograms::make(GlDevice::shared(),
        {{"rain strokes", sources.strokeVertex, sources.strokeFragment},
            {"rain ripples", sources.rippleVertex, sources.rippleFragment},
            {"rain flash", sources.flashVertex, sources.flashFragment},
            {"rainbow", sources.bowVertex, sources.bowFragment}});
    if (!programs)
        return nullptr;
    return std::unique_ptr<RainRenderer>(new RainRenderer(std::move(*programs)));
}

RainRenderer::RainRenderer(GlPrograms programs)
    : m_programs(std::move(programs))
{
}

QOpenGLContext* RainRenderer::device() const
{
    return m_programs.device().context();
}

void RainRenderer::stage(const RainField& field, float scale, RainFrame& frame)
{
    frame.block.scene = {field.width(), field.height(), field.flashLevel(), scale};
    const std::optional<RainField::Bow> bow = field.bowUniform();
    frame.bow = bow.has_value();
    frame.block.bow = bow.value_or(RainField::Bow{});

    // A ring grows fast at first and fades quadratically.
    frame.ripples.resize(field.ripples().size());
    RainRipple* ripple = frame.ripples.data();
    for (const RainField::Ripple& source : field.ripples()) {
        // For example, a quarter through its life a ring has 0.25 + 0.75 * 0.5 = 0.625 of its
        // reach and 0.75 * 0.75 = 0.5625 of its alpha.
        const float t = source.age / source.life;
        const float left = 1 - t;
        *ripple++ = {source.center, source.reach * (0.25F + 0.75F * std::sqrt(t)), source.alpha * left * left};
    }
    // Sized first, because writeStrokes gets a bare pointer and no room to check against.
    frame.strokes.resize(field.strokeCount());
    field.writeStrokes(frame.strokes.data());
}

void RainRenderer::draw(const RainFrame& frame, Frames& frames, QSize pixels) const
{
    QOpenGLFunctions_3_3_Core* gl = frames.gl();
    if (!gl)
        return;
    frames.begin(pixels);
    if (!frames.acquired() || pixels.isEmpty())
        return;

    frames.bindBlock(frame.block);
    if (frame.bow) {
        frames.bindNothing();
        gl->glUseProgram(frames.program(bowProgram));
        // One pair of vertices per piece boundary: 160 pieces have 161 boundaries, so 322
        // vertices.
        gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * (bowSteps + 1));
    }
    if (frame.block.scene.flash > leastFlash) {
        frames.bindNothing();
        gl->glUseProgram(frames.program(flashProgram));
        gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, stripVertices);
    }
    if (!frame.ripples.empty()) {
        frames.bindStream(RainFrames::rippleRecords, frame.ripples);
        gl->glUseProgram(frames.program(ripplesProgram));
        gl->glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, stripVertices, GLsizei(frame.ripples.size()));
    }
    if (!frame.strokes.empty()) {
        frames.bindStream(RainFrames::strokeRecords, frame.strokes);
        gl->glUseProgram(frames.program(strokesProgram));
        gl->glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, stripVertices, GLsizei(frame.strokes.size()));
    }
    frames.finish();
}

} // namespace nivola::weather
