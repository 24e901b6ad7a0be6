#pragma once

#include "weather/gl_programs.h"
#include "weather/gl_ring.h"
#include "weather/layer.h"
#include "weather/starfall_records.h"
#include "weather/starfall_shaders.h"

#include <QSize>
#include <array>
#include <memory>
#include <vector>

class QOpenGLContext;

namespace nivola::weather {

class StarfallField;

// Draws one screen's starfall with OpenGL in two layers: every star, spark and flash as a glint
// (a cross of two rays around a soft core), then every meteor as a glowing streak with a bright
// head, each an instanced quad lit per pixel. Light adds up (crossing glints and streaks brighten
// each other) while the alpha covers what is below. One renderer serves the whole process: its
// programs live in the shared device; it never changes after it is made, so every render thread
// uses it at once, each with its own ring.
class StarfallRenderer {
public:
    // Its programs and streams, in the order of their sources.
    enum Program : std::size_t { trailsProgram, starsProgram };
    enum Stream : std::size_t { starRecords, trailRecords };

    // The "Frame" block: the scene's size in points (std140 rounds the block up to 16 bytes).
    struct Scene {
        float width = 0;
        float height = 0;
        std::array<float, 2> unused{};
    };
    static_assert(sizeof(Scene) == 16);

    // What one frame shows, copied from the field under the loop lock.
    struct Frame {
        Scene scene;
        std::vector<starfallGpu::Star> stars; // stars, then sparks and flashes
        std::vector<starfallGpu::Trail> trails;
    };

    // One panel's ring of buffer sets: the glint and the streak records.
    class Frames final : public GlRing {
    public:
        explicit Frames(const StarfallRenderer& renderer);
    };

    // The one renderer of the process, made on first use; null when OpenGL 3.3 is unavailable or
    // the programs do not build, and then no screen shows starfall. GUI thread.
    static StarfallRenderer* shared();
    // A renderer of these programs; null when they do not build (the info log is logged). GUI
    // thread.
    static std::unique_ptr<StarfallRenderer> make(const StarfallShaderSources& sources);

    // The context the programs live in; render contexts share with it and take its format.
    QOpenGLContext* device() const;
    const GlPrograms& programs() const { return m_programs; }

    // Copies into `frame` what a frame of `field` shows. Render thread, under the loop lock.
    static void stage(const StarfallField& field, Frame& frame);
    // Clears the bound framebuffer of `pixels` to transparent and draws `frame` from the set
    // `frames` has acquired: the glints, then the streaks. Render thread, its context current,
    // without the loop lock.
    void draw(const Frame& frame, Frames& frames, QSize pixels) const;

private:
    explicit StarfallRenderer(GlPrograms programs);

    GlPrograms m_programs;
};

} // namespace nivola::weather
