/*
 * Builds a frame in layers inside memory that keeps its contents between frames: the picture
 * underneath, then the still pieces, then the moving ones. show() undoes last frame's moving
 * pieces, or starts over when the size or the picture changed, and afterwards remembers size,
 * exposure and picture for the next comparison. The presenter is told only of the parts touched
 * unless everything must be shown, and flush() passes on a frame at most once.
 */
#include "weather/painted_show.h"

#include "platform/render_surface.h"
#include "weather/grid_region.h"
#include "weather/layer.h"

#include <algorithm>

namespace nivola::weather {

std::unique_ptr<PaintedShow> PaintedShow::open(RenderSurface& surface, std::unique_ptr<PartsPresenter> presenter)
{
    if (!presenter)
        return nullptr;
    return std::unique_ptr<PaintedShow>(new PaintedShow(surface, std::move(presenter)));
}

PaintedShow::PaintedShow(RenderSurface& surface, std::unique_ptr<PartsPresenter> presenter)
    : m_surface(surface)
    , m_presenter(std::move(presenter))
{
}

bool PaintedShow::show(PaintedFalling& fall, PaintedFalling::Panel panel, const QImage* backdrop, bool shaped,
    const std::optional<QRegion>& area)
{
    const QSize pixels = m_surface.pixelsNow();
    const unsigned exposures = m_surface.exposuresNow();
    std::uint32_t* words = m_presenter->frame(pixels);
    if (!words)
        return false;
    const PixelWords frame{words, pixels, pixels.width()};
    const QRect whole(QPoint(0, 0), pixels);
    std::optional<PixelWords> under;
    // A picture of another size or format is passed over, and the frame is then painted on
    // transparent pixels.
    if (backdrop && backdrop->size() == pixels && backdrop->format() == QImage::Format_RGB32) {
        // Only read: the picture is the loop's copy and stays as it is.
        under = PixelWords{reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(backdrop->constBits())), pixels,
            backdrop->bytesPerLine() / std::ptrdiff_t(sizeof(std::uint32_t))};
    }
    const qint64 backdropKey = under ? backdrop->cacheKey() : 0;
    // A new size, or a new picture under it: all of it is painted anew.
    const bool fresh = !m_shown || pixels != m_pixels || backdropKey != m_backdrop;
    // A window mapped again or uncovered shows nothing known: all of it is shown again.
    const bool showAll = fresh || exposures != m_exposures;
    // The squares saved belong to the frame being replaced, so they are dropped rather than put
    // back.
    if (fresh) {
        m_painted.clear();
        for (int y = 0; y < pixels.height(); ++y) {
            std::uint32_t* row = words + std::ptrdiff_t(y) * pixels.width();
            if (under)
                std::copy_n(under->words + std::ptrdiff_t(y) * under->stride, pixels.width(), row);
            else
                std::fill_n(row, pixels.width(), 0U);
        }
    } else {
        m_painted.putBack(frame);
    }
    m_shown = true;
    m_pixels = pixels;
    m_exposures = exposures;
    m_backdrop = backdropKey;

    // The still pieces come before the moving ones, so that the squares the moving ones save
    // include them. The other way round, the next putBack() would wipe out a piece that had just
    // come to lie.
    const QRegion changed = fall.paintStill(panel, frame, fresh, under ? &*under : nullptr);
    m_painting.clear();
    fall.paintMoving(panel, frame, m_painting);
    if (shaped) {
        const std::optional<QRegion> visible = area ? std::optional(shapeRegion(*area, pixels)) : std::nullopt;
        // A new exposure sets the shape again even when the area is the same.
        if (visible != m_visible || exposures != m_visibleExposures) {
            m_surface.showOnly(visible);
            m_visible = visible;
            m_visibleExposures = exposures;
        }
    }
    if (showAll) {
        m_presenter->show(QRegion(whole));
    } else {
        m_parts.clear();
        m_parts.insert(m_parts.end(), changed.begin(), changed.end());
        // Both the places the pieces left and those they reached have changed.
        m_parts.insert(m_parts.end(), m_painted.squares().begin(), m_painted.squares().end());
        m_parts.insert(m_parts.end(), m_painting.squares().begin(), m_painting.squares().end());
        if (!m_parts.empty())
            m_presenter->show(gridRegion(m_parts, pixels, shownCell, shownBridge));
    }
    // What was painted now is what the next frame puts back; the other buffer is kept for reuse.
    std::swap(m_painted, m_painting);
    m_flush = true;
    return true;
}

void PaintedShow::flush()
{
    if (m_flush)
        m_presenter->flush();
    m_flush = false;
}

} // namespace nivola::weather
