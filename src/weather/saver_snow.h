#pragma once

#include "weather/layer.h"
#include "weather/snow_field.h"
#include "weather/snow_renderer.h"

#include <QImage>
#include <memory>

class QScreen;

namespace nivola::platform {
class RenderSurface;
} // namespace nivola::platform

namespace nivola::weather {

class SnowLoop;

// The screen saver's snow: the same render loop as a screen's weather, drawing a dense snow
// field over a picture into the screen's cover itself (one opaque window, with or without a
// compositor), with no above layer and no exchange with the desk objects. Drawn with OpenGL, or
// painted by the processor into memory the X server shares, as a screen's weather may be.
class SaverSnow final {
public:
    // The field's density share.
    static constexpr float saverFlakeShare = 3.125F;

    // Snow over all of `screen`, drawn with `renderer` into a cover of that screen (see
    // `makeScreenCover`); the loop runs at once and draws whenever the cover is shown. Nothing
    // without a renderer. GUI thread.
    static std::unique_ptr<SaverSnow> make(QScreen& screen, SnowRenderer* renderer, bool reduceMotion = false);
    // The same snow painted by the processor, without OpenGL; nothing where the X server cannot
    // share memory with the program for its frames (the log says so).
    static std::unique_ptr<SaverSnow> painted(QScreen& screen, bool reduceMotion = false);
    ~SaverSnow();

    // The cover it draws into, the screen's size.
    RenderSurface& layer() const { return *m_layer; }
    SnowLoop& loop() const { return *m_loop; }

    // The picture under the flakes (Format_RGB32), stretched over the whole cover. GUI thread.
    void setPicture(const QImage& picture);

private:
    SaverSnow() = default;
    // The snow's field over `rect` (global points), as dense as the saver's.
    static std::unique_ptr<SnowField> field(const QRectF& rect, bool reduceMotion);

    // Where the processor paints the frames: the cover's size in pixels, which the picture is
    // stretched to once rather than each frame. Empty for OpenGL.
    QSize m_paintedPixels;
    // The loop goes first: its thread draws into the layer.
    std::unique_ptr<RenderSurface> m_layer;
    std::unique_ptr<SnowLoop> m_loop;
};

} // namespace nivola::weather
