#pragma once

#include "weather/layer.h"
#include "weather/pixel_words.h"
#include "weather/sakura_field.h"
#include "weather/sakura_sprite.h"

#include <QRegion>
#include <span>
#include <vector>

namespace nivola::weather {

// The petals or leaves lying still, painted by the processor as what stays put of a frame: each
// is painted once when it comes to lie, and the frame is painted again only where one came, went
// or changed, every one lying there painted again in the same order (left to right, so one that
// lies over its neighbour stays over it). Render thread.
class LyingSprites {
public:
    // Brings `target` to `lying` (in any order) of `kind` at `scale` pixels per point. `target`
    // holds what this painted the frame before, unless `fresh`: then only `under`'s pixels (a
    // picture of the frame's size; none: transparent), which are put back wherever any is
    // painted anew. Returns the pixels changed (origin at the top left).
    QRegion paint(std::span<const SakuraSprite> lying, SakuraField::Kind kind, float scale, PixelWords target,
        bool fresh, const PixelWords* under);

private:
    std::vector<SakuraSprite> m_painted; // as painted, in order
    std::vector<SakuraSprite> m_next;
    std::vector<SakuraSprite> m_changed;
};

} // namespace nivola::weather
