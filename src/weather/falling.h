#pragma once

#include "platform/vec2.h"
#include "weather/layer.h"
#include "weather/painted_squares.h"
#include "weather/pixel_words.h"
#include "weather/snow_ledge.h"

#include <QRectF>
#include <QRegion>
#include <QSize>
#include <cstdint>
#include <optional>
#include <vector>

class QOpenGLContext;

namespace nivola::weather {

// One weather effect of one screen: its particle field, the shared renderer of its kind and its
// rings of frames: what every weather does. The render loop and the screen drive it through this
// and the abilities below that it has. Every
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
    // The ledges the weather can land on now (window tops and the Dock), `early` while the
    // window list is unreliable after a workspace change, `dt` the time since the last hand-over.
    // Main-thread tick.
    virtual void setLedges(const std::vector<SnowLedge>& ledges, bool early, float dt) = 0;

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
    // Deletes the GL objects of the main panel's ring. Render thread, its context current, once,
    // when the loop ends, without the lock.
    virtual void releaseFrames() = 0;
};

// What only some weathers can do. The loop and the screen ask a weather once for each (a
// dynamic_cast of its Falling) and keep the answer; each call is made as Falling's are, under the
// loop's lock unless marked otherwise.

// A weather that can draw a frame over the one it drew last, which the framebuffer still holds,
// changing only what moved: a software driver then neither clears nor shades the whole screen
// each frame.
class DrawingOver {
public:
    virtual ~DrawingOver() = default;
    // Draws what was staged over the frame this weather drew last; returns what changed (pixels,
    // origin at the bottom left), none when anything may have. As Falling::draw().
    virtual std::optional<QRegion> drawOver(QSize pixels) = 0;
};

// A weather of many small moving pieces (snowflakes, loose snow) that can leave them out of the
// frame it draws with OpenGL, for them to be painted by the processor into the frame shown: a
// software driver sets up and shades a thousand small points far slower.
class PaintedPieces {
public:
    virtual ~PaintedPieces() = default;
    // Leaves the pieces out of the frames staged from now on, or puts them back. Render thread,
    // under the lock.
    virtual void setPiecesApart(bool apart) = 0;
    // Paints the pieces of the frame staged last, left out of it, over `target`, adding each
    // square (pixels, origin at the top left of `target`) to `painted` before painting into it.
    // Render thread, without the lock.
    virtual void paintPieces(PixelWords target, PaintedSquares& painted) const = 0;
};

// A weather that can draw its frames by the processor alone, without OpenGL: where OpenGL would
// be drawn in software, that saves the driver's memory and its compiled programs. Its frames are
// painted into memory that keeps them from frame to frame (what is shown), so each paints over
// the one before, changing only what moved. Its device() is then null.
class PaintedFalling {
public:
    enum class Panel { main, above };
    virtual ~PaintedFalling() = default;
    // Copies what `panel`'s next frame shows, at `scale` pixels per point. Render thread, under
    // the lock.
    virtual void stagePainted(Panel panel, float scale) = 0;
    // Brings what stays put in `target` (the lying snow) to the frame staged. `target` holds what
    // this did for `panel` the frame before, unless `fresh`: then it holds only `under`'s pixels.
    // Where anything is painted anew, `under` (a picture of the frame's size, or none:
    // transparent) is put back first. Returns the pixels changed (origin at the top left).
    // Render thread, without the lock.
    virtual QRegion paintStill(Panel panel, PixelWords target, bool fresh, const PixelWords* under) = 0;
    // Paints the moving pieces of the frame staged over `target`, adding each square to
    // `painted` before painting into it (PaintedPieces::paintPieces). Render thread, without the
    // lock.
    virtual void paintMoving(Panel panel, PixelWords target, PaintedSquares& painted) const = 0;
};

// A weather whose snow on window tops can be drawn into a second panel in front of the windows
// (the above panel) while the main panel stands behind them.
class SplitFalling {
public:
    virtual ~SplitFalling() = default;
    // The above panel takes what lies on window tops and the Dock. Main thread.
    virtual void setSplit(bool split) = 0;
    // What lies on the ground and the ledges is drawn above the Dock (on the above panel, when
    // split). Main thread.
    virtual void setLifted(bool lifted) = 0;
    // The above panel has nothing to show: not lifted, and nothing lies on window tops or the
    // Dock. Render thread.
    virtual bool aboveBare() const = 0;
    // The above panel's frame, in the same steps as the main panel's: the part of the panel the
    // staged frame draws into (pixels, origin at the bottom left; none when it may draw
    // anywhere), the whole frame, or the frame drawn over the one before (which the framebuffer
    // still holds) with what changed (none: anything may have).
    virtual bool nextAboveFrame() = 0;
    virtual void stageAbove(float scale) = 0;
    virtual std::optional<QRegion> aboveArea() const = 0;
    virtual void drawAbove(QSize pixels) = 0;
    virtual std::optional<QRegion> drawAboveOver(QSize pixels) = 0;
    // Deletes the GL objects of the above panel's ring. Render thread, the above panel's context
    // current, before that context goes, without the lock.
    virtual void releaseAboveFrames() = 0;
};

// A weather that follows the window the user drags frame by frame, so the loop reads that
// window's frame for it.
class DragFollowing {
public:
    virtual ~DragFollowing() = default;
    // Window `id`, being dragged, had `frame` (panel coordinates) at media time `readAt`; the
    // frame being drawn shows at `target`. Render thread.
    virtual void track(std::uint32_t id, const QRectF& frame, double readAt, double target) = 0;
};

// The snow's settings, handed on whenever they change. Main thread.
class SnowSwitches {
public:
    virtual ~SnowSwitches() = default;
    virtual void setGroundShown(bool shown) = 0; // what lies at the screen's bottom stays and shows
    virtual void setKeepClear(bool clear) = 0;
    virtual void setDeeper(bool deeper) = 0;
    virtual void setShakeOff(bool shake) = 0;
};

// The rain's settings and strikes. Main thread.
class RainSwitches {
public:
    virtual ~RainSwitches() = default;
    virtual void setLightning(bool lightning) = 0;
    // A lightning strike aimed at (x, y) of the panel at something `size` points large.
    virtual void strike(float x, float y, float size) = 0;
    virtual void setRainbow(bool rainbow) = 0;
};

} // namespace nivola::weather
