#pragma once

#include "weather/layer.h"
#include "weather/pixel_words.h"
#include "weather/rain_field.h"
#include "weather/rain_frame.h"

#include <QRect>
#include <QRegion>
#include <QSize>
#include <cstdint>
#include <optional>
#include <vector>

namespace nivola::weather {

// The rain's sky painted by the processor as the rainbow and flash programs draw it: the rainbow,
// then the lightning's flash over the whole frame. Both cover much of the screen and change
// slowly or seldom, so a frame paints them again only where they changed enough to show, and the
// rainbow's arc is worked out once for its place and kept at full strength. Render thread.
class RainSky {
public:
    // Brings `target` to the sky of `frame`. `target` holds the sky this painted the frame before,
    // unless `fresh`: then only `under`'s pixels (a picture of the frame's size; none:
    // transparent), which are put back wherever the sky is painted anew. Returns the pixels
    // changed (origin at the top left).
    QRegion paint(const RainFrame& frame, PixelWords target, bool fresh, const PixelWords* under);

private:
    // The arc at full strength: premultiplied colour, and its cover in the alpha byte, in spans
    // of rows.
    struct Arc {
        struct Span {
            int row = 0;
            int first = 0;
            int last = 0;
            std::size_t at = 0; // its first pixel in `words`
        };
        RainField::Bow bow{}; // its alpha unused
        QSize pixels;
        float scale = 0;
        float sceneHeight = 0;
        std::vector<Span> spans;
        std::vector<std::uint32_t> words;
        QRegion area; // covers every span
    };
    // What the frame shows as painted.
    struct Shown {
        std::optional<float> bowAlpha; // none without the rainbow
        float flash = 0; // 0 without a flash
    };

    void makeArc(const RainFrame& frame, QSize pixels);
    QRegion area(const Shown& shown, QSize pixels) const;
    void paintArc(PixelWords target, float alpha) const;
    static void paintFlash(PixelWords target, const RainScene& scene);

    Arc m_arc;
    Shown m_shown;
};

} // namespace nivola::weather
