#include "kit/opaque_region.h"

#include "kit/layer.h"

#include <QTransform>
#include <vector>

namespace nivola::kit {

namespace {

constexpr int halfOpaque = 128;

} // namespace

QRegion opaqueRegion(const QImage& picture)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // One rectangle per run of a row: rows in order, runs left to right, as a region is banded.
    std::vector<QRect> runs;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        int start = -1;
        for (int x = 0; x <= pixels.width(); ++x) {
            const bool shown = x < pixels.width() && qAlpha(row[x]) >= halfOpaque;
            if (shown && start < 0)
                start = x;
            if (!shown && start >= 0) {
                runs.emplace_back(start, y, x - start, 1);
                start = -1;
            }
        }
    }
    QRegion region;
    region.setRects(runs.data(), int(runs.size()));
    const qreal ratio = picture.devicePixelRatio();
    return ratio == 1.0 ? region : QTransform::fromScale(1 / ratio, 1 / ratio).map(region);
}

} // namespace nivola::kit
