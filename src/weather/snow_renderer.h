#pragma once

#include "weather/gl_programs.h"
#include "weather/layer.h"
#include "weather/snow_frame.h"
#include "weather/snow_frames.h"
#include "weather/snow_shaders.h"

#include <QRegion>
#include <QSize>
#include <memory>
#include <optional>
#include <vector>

class QOpenGLContext;

namespace nivola::weather {

class DriftSparkles;
class SnowField;

// Draws one screen's snow with OpenGL: the snow lying on the ground and on ledges (drifts),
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
        ledgeDrifts = 2, // window tops and the Dock
        fallingFlakes = 4,
        grainsAndPuffs = 8,
    };
    static constexpr int everything = groundDrift | ledgeDrifts | fallingFlakes | grainsAndPuffs;
    // Its programs, in the order of their sources.
    enum Program : std::size_t {
        flakesProgram,
        fallingProgram,
        driftsProgram,
        eraseProgram,
        eraseFlakesProgram,
        eraseFallingProgram,
    };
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
    // As stage(), with the drifts' sparkles at `time` seconds of their clock. Any thread.
    static void stageAt(const SnowField& field, int parts, float scale, float time, SnowFrame& frame);
    // What of the drifts a frame drawn over the one `kept` notes must draw again: where they
    // changed or were uncovered, where that frame's flakes lay over them, and this frame's slice
    // (pixels, origin at the bottom left, within `pixels`); each drift's whole quad; the drifts
    // to be noted afresh. Notes the columns that changed in `kept` as it goes. With `sparkles`,
    // for drifts the processor paints (a GPU's hash may lay its sparkles out a little otherwise),
    // no slice: only the sparkles lit now or when that frame was drawn.
    struct Redrawn {
        QRegion again;
        std::vector<QRect> quads;
        std::vector<int> renoted;
    };
    static Redrawn driftsToRedraw(
        const SnowFrame& frame, QSize pixels, SnowKept& kept, DriftSparkles* sparkles = nullptr);
    // Notes in `kept` the drifts of `frame` as drawn over the frame before, `redrawn` as
    // driftsToRedraw() gave it.
    static void keepRedrawn(const SnowFrame& frame, const Redrawn& redrawn, SnowKept& kept);
    // The part of the framebuffer `frame` draws into (pixels, origin at the bottom left): its
    // drifts' quads; none while it holds flakes or loose snow, which may be anywhere. Any thread.
    static std::optional<QRegion> area(const SnowFrame& frame);
    // Clears the bound framebuffer of `pixels` to transparent, then draws `frame` from the set
    // `frames` has acquired. With `kept`, it notes what the framebuffer then holds. Render
    // thread, its context current, without the loop lock.
    void draw(SnowFrame& frame, Frames& frames, QSize pixels, SnowKept* kept = nullptr) const;
    // Draws `frame` over the framebuffer that still holds the frame `kept` notes: it takes that
    // frame's flakes and loose snow away, draws the drifts again only where they changed or were
    // uncovered (and a slice of each every frame, for its sparkles), then draws the flakes and
    // loose snow. A software driver then touches a few percent of the screen rather than clearing
    // and shading all of it. Draws the whole frame when `frames` drew none yet. Returns what
    // changed (pixels, origin at the bottom left) when only drifts did; none when flakes or loose
    // snow moved, which may be anywhere. Render thread, as draw().
    std::optional<QRegion> drawOver(SnowFrame& frame, Frames& frames, QSize pixels, SnowKept& kept) const;

private:
    explicit SnowRenderer(GlPrograms programs);

    static void stageDrifts(const SnowField& field, int parts, SnowFrame& frame);
    // The squares (pixels, origin at the bottom left) the frame's flakes and loose snow may
    // cover, those that reach into `pixels`: the drifts under them are drawn again.
    static std::vector<QRect> covered(const SnowFrame& frame, QSize pixels);
    // Notes in `kept` the flakes and loose snow `frame` drew, which the next frame takes away.
    static void keepFlakes(const SnowFrame& frame, std::vector<QRect> covered, SnowKept& kept);
    // Notes in `kept` what `frame` drew: all its drifts and `covered`.
    static void keep(const SnowFrame& frame, std::vector<QRect> covered, SnowKept& kept);
    // Notes in `noted` drift `index` of `frame` as drawn.
    static void note(const SnowFrame& frame, int index, SnowKept::Drift& noted);
    // Draws `pieces` of the frame's drift pieces (the block says where they start), its flakes
    // and sprites; `bound`: the block and the data are bound already.
    void drawParts(const SnowFrame& frame, Frames& frames, int pieces, bool bound) const;

    GlPrograms m_programs;
    double m_start; // media time when made; the shaders' clock counts from it
};

} // namespace nivola::weather
