/*
 * Composes each frame in the presenter's memory from pixels read back from OpenGL and pieces
 * painted on top. show() first restores what the last pieces covered, then reads back the changed
 * parts, then lets the pieces paint and record their squares. That order matters, since squares
 * saved before the readback would hold stale pixels. m_painted and m_painting trade places after
 * each frame with pieces, and flush() hands the result on.
 */
#include "weather/painted_panel.h"

#include "weather/falling.h"
#include "weather/grid_region.h"
#include "weather/layer.h"

#include <QOpenGLFunctions>
#include <algorithm>

namespace nivola::weather {

namespace {

// Read back this many rows at a time, so a whole frame needs no second copy of it.
constexpr int readRows = 64;

} // namespace

std::unique_ptr<PaintedPanel> PaintedPanel::open(std::uint32_t window)
{
    std::unique_ptr<PartsPresenter> presenter = PartsPresenter::open(window);
    if (!presenter)
        return nullptr;
    return std::unique_ptr<PaintedPanel>(new PaintedPanel(std::move(presenter)));
}

PaintedPanel::PaintedPanel(std::unique_ptr<PartsPresenter> presenter)
    : m_presenter(std::move(presenter))
{
}

bool PaintedPanel::show(
    QOpenGLFunctions& gl, QSize pixels, const std::optional<QRegion>& changed, const PaintedPieces* pieces)
{
    std::uint32_t* words = m_presenter->frame(pixels);
    if (!words)
        return false;
    const QRect whole(QPoint(0, 0), pixels);
    const PixelWords frame{words, pixels, pixels.width()};
    // Switching the pieces on or off also makes the whole frame new. That empties m_painted, so
    // the frames without pieces that follow have nothing to put back.
    const bool all = !changed || pixels != m_pixels || m_withPieces != (pieces != nullptr);
    // What OpenGL drew goes back where the pieces were, then is read back where it changed.
    if (all)
        m_painted.clear();
    else
        m_painted.putBack(frame);
    // Set before readBack(), which takes the row length and the flip from m_pixels.
    m_pixels = pixels;
    m_withPieces = pieces != nullptr;
    m_shown.clear();
    if (all) {
        readBack(gl, whole, words);
    } else {
        for (const QRect& rect : *changed) {
            // Flipped to rows counted from the top: in a frame 100 high, y 10 with height 20
            // becomes y 70.
            const QRect part
                = QRect(rect.x(), pixels.height() - rect.y() - rect.height(), rect.width(), rect.height()) & whole;
            if (!part.isEmpty()) {
                readBack(gl, part, words);
                m_shown.push_back(part);
            }
        }
    }
    if (!pieces) {
        QRegion shown;
        for (const QRect& rect : m_shown)
            shown += rect;
        m_presenter->show(all ? QRegion(whole) : shown);
        return true;
    }
    m_painting.clear();
    pieces->paintPieces(frame, m_painting);
    if (all) {
        m_presenter->show(QRegion(whole));
    } else {
        // The squares the pieces have left need showing as much as those they cover now.
        m_shown.insert(m_shown.end(), m_painted.squares().begin(), m_painted.squares().end());
        m_shown.insert(m_shown.end(), m_painting.squares().begin(), m_painting.squares().end());
        m_presenter->show(gridRegion(m_shown, pixels, shownCell, shownBridge));
    }
    std::swap(m_painted, m_painting);
    return true;
}

void PaintedPanel::flush()
{
    m_presenter->flush();
}

void PaintedPanel::readBack(QOpenGLFunctions& gl, const QRect& rect, std::uint32_t* into)
{
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (int top = rect.top(); top <= rect.bottom(); top += readRows) {
        const QRect band(rect.left(), top, rect.width(), std::min(readRows, rect.bottom() + 1 - top));
        m_rows.resize(std::size_t(band.width()) * std::size_t(band.height()));
        // OpenGL counts rows from the bottom. Words of 0xAARRGGBB whatever the byte order.
        gl.glReadPixels(band.x(), m_pixels.height() - band.bottom() - 1, band.width(), band.height(), GL_BGRA,
            GL_UNSIGNED_INT_8_8_8_8_REV, m_rows.data());
        // The first row read is the band's lowest, so it goes to band.bottom() and the later ones
        // above it.
        for (int row = 0; row < band.height(); ++row) {
            std::copy_n(m_rows.begin() + std::ptrdiff_t(row) * band.width(), band.width(),
                into + std::ptrdiff_t(band.bottom() - row) * m_pixels.width() + band.left());
        }
    }
}

} // namespace nivola::weather
