#pragma once

#include "weather/gl_programs.h"
#include "weather/layer.h"
#include "weather/rain_frame.h"
#include "weather/rain_frames.h"
#include "weather/rain_shaders.h"

#include <QSize>
#include <memory>

class QOpenGLContext;

namespace nivola::weather {

// Draws one screen's rain with OpenGL: the rainbow, the sky's lightning flash, the ripples and
// every line-shaped thing (drops, droplets, sparks, bolts, scorch marks, smoke) as instanced
// strokes, back to front, with premultiplied alpha. It only reads a RainField. One renderer
// serves the whole process: its programs live in the shared device and never change after it is
// made, so every render thread uses it at once, each with its own rings.
class RainRenderer {
public:
    using Frames = RainFrames;
    using Frame = RainFrame;

    // Its programs, in the order of their sources.
    enum Program : std::size_t { strokesProgram, ripplesProgram, flashProgram, bowProgram };
    // The rainbow is drawn in this many pieces along its arc.
    static constexpr int bowSteps = 160;
    // A fainter flash is not drawn.
    static constexpr float leastFlash = 0.002F;

    // The one renderer of the process, made on first use; null when OpenGL 3.3 is unavailable or
    // the programs do not build, and then no rain is drawn anywhere. GUI thread.
    static RainRenderer* shared();
    // A renderer of these programs; null when they do not build (the info log is logged). GUI
    // thread.
    static std::unique_ptr<RainRenderer> make(const RainShaderSources& sources);

    // The context the programs live in; render contexts share with it and take its format.
    QOpenGLContext* device() const;
    const GlPrograms& programs() const { return m_programs; }

    // Copies into `frame` what a frame of `field` shows, drawn at `scale` pixels per point. Render
    // thread, under the loop lock.
    static void stage(const RainField& field, float scale, RainFrame& frame);
    // Clears the bound framebuffer of `pixels` to transparent and draws `frame` from the set
    // `frames` has acquired. Render thread, its context current, without the loop lock.
    void draw(const RainFrame& frame, Frames& frames, QSize pixels) const;

private:
    explicit RainRenderer(GlPrograms programs);

    GlPrograms m_programs;
};

} // namespace nivola::weather
