#pragma once

#include "platform/vec2.h"
#include "weather/pixel_words.h"
#include "weather/snow_surface.h"

#include <QRectF>
#include <QRegion>
#include <QSize>
#include <cstdint>
#include <optional>
#include <vector>

class QOpenGLContext;

namespace nivola {

// One weather effect of one screen: its particle field, the shared renderer of its kind and its
// rings of frames. The render loop and the screen drive every weather through this alone. Every
// call is made under the lock of the screen's loop (SnowLoop::locked), except the few marked
// otherwise: the fixed answers, and the drawing steps that touch the GPU, which the render thread
// makes without it.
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
    // The surfaces the weather can land on now (window tops and the Dock), `early` while the
    // window list is unreliable after a workspace change, `dt` the time since the last hand-over.
    // Main-thread tick.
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
    // A weather that can draw a frame over the one it drew last, which the framebuffer still
    // holds, changing only what moved: a software driver then neither clears nor shades the
    // whole screen each frame.
    virtual bool drawsOver() const { return false; }
    // Draws what was staged over the frame this weather drew last; returns what changed (pixels,
    // origin at the bottom left), none when anything may have. As draw().
    virtual std::optional<QRegion> drawOver(QSize pixels)
    {
        draw(pixels);
        return std::nullopt;
    }
    // A weather of many small moving pieces (snowflakes, loose snow) can leave them out of the
    // frame it draws with OpenGL, for the loop to have them painted by the processor into the frame
    // it shows: a software driver sets up and shades a thousand small points far slower. Fixed;
    // any thread.
    virtual bool paintsPieces() const { return false; }
    // Leaves the pieces out of the frames staged from now on, or puts them back. Render thread,
    // under the lock.
    virtual void setPiecesApart(bool /*apart*/) { }
    // Paints the pieces of the frame staged last, left out of it, over `target`, and appends the
    // squares painted (pixels, origin at the top left) to `painted`. Render thread, without the
    // lock.
    virtual void paintPieces(PixelWords /*target*/, std::vector<QRect>& /*painted*/) const { }
    // Deletes the GL objects of the main panel's ring. Render thread, its context current, once,
    // when the loop ends, without the lock.
    virtual void releaseFrames() = 0;

    // What some weathers offer beyond that. The defaults are those of a weather without it.

    // The settings and states the controller hands on whenever they change; each means something
    // to one weather only. Main thread.
    // Snow:
    virtual void setGroundShown(bool /*shown*/) { } // what lies at the screen's bottom stays and shows
    virtual void setKeepClear(bool /*clear*/) { }
    virtual void setDeeper(bool /*deeper*/) { }
    virtual void setShakeOff(bool /*shake*/) { }
    // Rain:
    virtual void setLightning(bool /*lightning*/) { }
    // A lightning strike aimed at (x, y) of the panel at something `size` points large.
    virtual void strike(float /*x*/, float /*y*/, float /*size*/) { }
    virtual void setRainbow(bool /*rainbow*/) { }

    // What lies on window tops can be drawn into a second panel in front of the windows (the
    // above panel) while the main panel stands behind them. Fixed; any thread, without the lock.
    virtual bool drawsAbove() const { return false; }
    // The above panel takes what lies on window tops and the Dock. Main thread.
    virtual void setSplit(bool /*split*/) { }
    // What lies on the ground and the surfaces is drawn above the Dock (on the above panel, when
    // split). Main thread.
    virtual void setLifted(bool /*lifted*/) { }
    // The above panel has nothing to show: not lifted, and nothing lies on window tops or the
    // Dock. Render thread.
    virtual bool aboveBare() const { return true; }
    // The above panel's frame, in the same steps as the main panel's: the part of the panel the
    // staged frame draws into (pixels, origin at the bottom left; none when it may draw
    // anywhere), the whole frame, or the frame drawn over the one before (which the framebuffer
    // still holds) with what changed (none: anything may have).
    virtual bool nextAboveFrame() { return false; }
    virtual void stageAbove(float /*scale*/) { }
    virtual std::optional<QRegion> aboveArea() const { return std::nullopt; }
    virtual void drawAbove(QSize /*pixels*/) { }
    virtual std::optional<QRegion> drawAboveOver(QSize pixels)
    {
        drawAbove(pixels);
        return std::nullopt;
    }
    // Deletes the GL objects of the above panel's ring. Render thread, the above panel's context
    // current, before that context goes, without the lock.
    virtual void releaseAboveFrames() { }

    // The weather follows the window the user drags frame by frame, so the loop reads that
    // window's frame for it. Fixed; any thread, without the lock.
    virtual bool followsDrags() const { return false; }
    // Window `id`, being dragged, had `frame` (panel coordinates) at media time `readAt`; the
    // frame being drawn shows at `target`. Render thread.
    virtual void track(std::uint32_t /*id*/, const QRectF& /*frame*/, double /*readAt*/, double /*target*/) { }
};

} // namespace nivola
