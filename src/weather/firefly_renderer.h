#pragma once

#include "weather/firefly_frame.h"
#include "weather/gl_programs.h"
#include "weather/gl_ring.h"
#include "weather/layer.h"

#include <QSize>
#include <memory>

class QOpenGLContext;

namespace nivola::weather {

class FireflyField;

// Draws one screen's fireflies with OpenGL: one additive glowing sprite per fly, in one
// instanced draw. It only reads a FireflyField. One renderer serves the whole process: its
// program lives in the shared device, and it never changes after it is made, so every render
// thread uses it at once, each with its own ring.
class FireflyRenderer {
public:
    using Frame = FireflyFrame;

    // One panel's ring of buffer sets: the fly instances.
    class Frames final : public GlRing {
    public:
        explicit Frames(const FireflyRenderer& renderer);
    };

    // The one renderer of the process, made on first use; null when OpenGL 3.3 is unavailable or
    // the program does not build, and then no fireflies are shown anywhere. GUI thread.
    static FireflyRenderer* shared();
    // A renderer of this program; null when it does not build (the info log is logged). GUI
    // thread.
    static std::unique_ptr<FireflyRenderer> make(const GlProgramSource& source);

    // The context the program lives in; render contexts share with it and take its format.
    QOpenGLContext* device() const;
    const GlPrograms& programs() const { return m_programs; }

    // Copies into `frame` what a frame of `field` shows. Render thread, under the loop lock.
    static void stage(const FireflyField& field, FireflyFrame& frame);
    // Clears the bound framebuffer of `pixels` to transparent and draws `frame` from the set
    // `frames` has acquired. Render thread, its context current, without the loop lock.
    void draw(const FireflyFrame& frame, Frames& frames, QSize pixels) const;

private:
    explicit FireflyRenderer(GlPrograms programs);

    GlPrograms m_programs;
};

} // namespace nivola::weather
