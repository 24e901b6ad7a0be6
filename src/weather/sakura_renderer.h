#pragma once

#include "weather/gl_programs.h"
#include "weather/gl_ring.h"
#include "weather/layer.h"
#include "weather/sakura_field.h"
#include "weather/sakura_shaders.h"
#include "weather/sakura_sprite.h"

#include <QSize>
#include <memory>
#include <vector>

class QOpenGLContext;

namespace nivola::weather {

// Draws one screen's petals or leaves with OpenGL: one instanced quad per petal or leaf, whose
// shape, colours, veins and blur the fragment stage works out, with premultiplied alpha. One
// renderer serves the whole process; it never changes after it is made, so every render thread
// uses it at once, each with its own ring.
class SakuraRenderer {
public:
    // The uniform block "Frame" as std140 lays it out: the scene's size in points.
    struct Scene {
        float width = 0;
        float height = 0;
        float padding[2] = {}; // std140 rounds a block up to 16 bytes
    };
    static_assert(sizeof(Scene) == 16);

    // What one frame shows: copied from the field under the loop lock, then uploaded and drawn
    // without it. Its list keeps its room from frame to frame.
    struct Frame {
        Scene scene;
        SakuraField::Kind kind = SakuraField::Kind::petals; // the program: every sprite's shape is of this kind
        std::vector<SakuraSprite> petals;
    };

    // One panel's ring of buffer sets: the petal records, one per instance.
    class Frames final : public GlRing {
    public:
        explicit Frames(const SakuraRenderer& renderer);
    };

    // The one renderer of the process, made on first use; null when OpenGL 3.3 is unavailable or
    // the program does not build, and then no petals or leaves are drawn anywhere. GUI thread.
    static SakuraRenderer* shared();
    // A renderer of this source; null when it does not build (the info log is logged). GUI
    // thread.
    static std::unique_ptr<SakuraRenderer> make(const SakuraShaderSources& sources);

    // The context the program lives in; render contexts share with it and take its format.
    QOpenGLContext* device() const;
    const GlPrograms& programs() const { return m_programs; }

    // Copies into `frame` what a frame of `field` shows. Render thread, under the loop lock.
    static void stage(const SakuraField& field, Frame& frame);
    // Clears the bound framebuffer of `pixels` to transparent and draws `frame` from the set
    // `frames` has acquired. Render thread, its context current, without the loop lock.
    void draw(const Frame& frame, Frames& frames, QSize pixels) const;

private:
    explicit SakuraRenderer(GlPrograms programs);

    GlPrograms m_programs;
};

} // namespace nivola::weather
