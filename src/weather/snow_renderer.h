#pragma once

#include "weather/gl_programs.h"
#include "weather/snow_frame.h"
#include "weather/snow_frames.h"
#include "weather/snow_shaders.h"

#include <QRegion>
#include <QSize>
#include <memory>
#include <optional>

class QOpenGLContext;

namespace nivola {

class SnowField;

// Draws one screen's snow with OpenGL: the snow lying on the ground and on surfaces (drifts),
// the falling flakes and the loose grains and puffs, in that order, with premultiplied alpha.
// It only reads a SnowField. One renderer serves the whole process: its programs live in the
// shared device that every render thread's context shares; its fields never change after it is
// made, so every render thread uses it at once, each with its own rings.
class SnowRenderer {
public:
    using Frames = SnowFrames;

    // The parts of a frame, as bits.
    enum Part : int {
        groundDrift = 1,
        surfaceDrifts = 2, // window tops and the Dock
        fallingFlakes = 4,
        grainsAndPuffs = 8,
    };
    static constexpr int everything = groundDrift | surfaceDrifts | fallingFlakes | grainsAndPuffs;
    // Its programs, in the order of their sources.
    enum Program : std::size_t { flakesProgram, fallingProgram, driftsProgram };
    // A drift whose highest column is lower than this shows nothing.
    static constexpr float leastDriftTop = 0.05F;

    // The one renderer of the process, made on first use; null when OpenGL 3.3 is unavailable or
    // the programs do not build, and then no snow is drawn anywhere. GUI thread.
    static SnowRenderer* shared();
    // A renderer of these programs; null when they do not build (the info log is logged). GUI
    // thread.
    static std::unique_ptr<SnowRenderer> make(const SnowShaderSources& sources);

    // The context the programs live in; render contexts share with it and take its format.
    QOpenGLContext* device() const;
    const GlPrograms& programs() const { return m_programs; }

    // Copies into `frame` what a frame of `field` shows: the `parts`, drawn at `scale` pixels per
    // point. Render thread, under the loop lock.
    void stage(const SnowField& field, int parts, float scale, SnowFrame& frame) const;
    // The part of the framebuffer `frame` draws into (pixels, origin at the bottom left): its
    // drifts' quads; none while it holds flakes or loose snow, which may be anywhere. Any thread.
    static std::optional<QRegion> area(const SnowFrame& frame);
    // Clears the bound framebuffer of `pixels` to transparent, or only `repaint` of it (pixels,
    // origin at the bottom left, holding the frame's area) leaving the rest as it is, then draws
    // `frame` from the set `frames` has acquired. Render thread, its context current, without the
    // loop lock.
    void draw(const SnowFrame& frame, Frames& frames, QSize pixels,
        const std::optional<QRegion>& repaint = std::nullopt) const;

private:
    explicit SnowRenderer(GlPrograms programs);

    static void stageDrifts(const SnowField& field, int parts, SnowFrame& frame);

    GlPrograms m_programs;
    double m_start; // media time when made; the shaders' clock counts from it
};

} // namespace nivola
