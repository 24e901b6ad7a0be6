#pragma once

#include "platform/vec2.h"
#include "weather/snow_surface.h"

#include <QSize>
#include <optional>
#include <vector>

class QOpenGLContext;

namespace nivola {

// One weather effect of one screen: its particle field together with the shared renderer of its
// kind. Every call but device() is made under the lock of the screen's loop (SnowLoop::locked),
// except the three drawing steps that touch the GPU, which the render thread makes without it.
class Falling {
public:
    virtual ~Falling() = default;

    // The context the weather's renderer keeps its programs in: the render thread's context
    // shares with it and the panels take its surface format. Any thread.
    virtual QOpenGLContext* device() const = 0;

    // Density factor of the field (the power policy's saving times the storm factor). Main
    // thread.
    virtual void setShare(float share) = 0;
    // Advances the field by `dt` seconds; `cursor` is the pointer in the panel's coordinates
    // (points, origin at its bottom left), none while it is over another screen. Render thread.
    virtual void update(std::optional<Vec2> cursor, float dt) = 0;
    // The surfaces snow can lie on now (window tops and the Dock), `early` while the window list
    // is unreliable after a workspace change, `dt` the time since the last hand-over. Main-thread
    // tick.
    virtual void setLedges(const std::vector<SnowSurface>& surfaces, bool early, float dt) = 0;

    // One frame of the main panel, in three steps so that the lock is never held while the GPU
    // is waited for:
    // Takes the next buffer set, waiting a short time at most; false drops the frame. Render
    // thread, its context current, without the lock.
    virtual bool nextFrame() = 0;
    // Copies what the frame shows into that set's staging, at `scale` pixels per point. Render
    // thread, under the lock.
    virtual void stage(float scale) = 0;
    // Clears the bound framebuffer of `pixels` and draws what was staged. Render thread, its
    // context current, without the lock.
    virtual void draw(QSize pixels) = 0;
    // Deletes the GL objects of the weather's rings. Render thread, its context current, once,
    // when the loop ends.
    virtual void releaseFrames() = 0;

    // The settings and states the controller hands on whenever they change. Main thread.
    virtual void setGroundShown(bool shown) = 0; // snow lying at the screen's bottom stays and shows
    virtual void setKeepClear(bool clear) = 0;
    virtual void setDeeper(bool deeper) = 0;
    virtual void setShakeOff(bool shake) = 0;
    virtual void setLightning(bool lightning) = 0;
    // A lightning strike aimed at (x, y) of the panel at something `size` points large.
    virtual void strike(float x, float y, float size) = 0;
    virtual void setRainbow(bool rainbow) = 0;
};

} // namespace nivola
