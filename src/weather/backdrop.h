#pragma once

#include "weather/layer.h"

#include <QImage>
#include <QOpenGLFunctions_3_3_Core>
#include <QSize>

namespace nivola::weather {

// The desktop's picture drawn under a screen's weather, for a panel that no compositor blends:
// such a panel is opaque, so it shows the picture wherever the weather leaves it bare. Its GL
// objects belong to the context of the render thread that first draws with it; only that thread
// uses it, without the loop lock.
class Backdrop {
public:
    Backdrop() = default;
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

    // Draws `picture` (the screen's part of the desktop picture, Format_RGB32), stretched over the bound
    // framebuffer of `pixels`, under what that framebuffer holds (premultiplied): the weather
    // stays where it covers, the picture shows through where it is clear, and every pixel ends
    // opaque. The picture is uploaded when it is another one than last time. Render thread, its
    // context current.
    void drawUnder(const QImage& picture, QSize pixels);
    // Deletes the GL objects. Render thread, its context current, before the context goes.
    void release();

private:
    bool prepare();
    void upload(const QImage& picture);

    QOpenGLFunctions_3_3_Core* m_gl = nullptr;
    bool m_failed = false;
    GLuint m_program = 0;
    GLuint m_array = 0; // feeds nothing: the triangle comes from the vertex index
    GLuint m_texture = 0;
    qint64 m_uploaded = 0; // cacheKey() of the picture in the texture; 0 for none
};

} // namespace nivola::weather
