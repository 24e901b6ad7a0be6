#pragma once

#include "weather/gl_ring.h"
#include "weather/layer.h"

namespace nivola::weather {

class RainRenderer;

// One panel's ring of buffer sets for the rain: the stroke and ripple records, one per instance.
class RainFrames final : public GlRing {
public:
    // Its streams, as the renderer binds them.
    enum Stream : std::size_t { strokeRecords, rippleRecords };

    explicit RainFrames(const RainRenderer& renderer);
};

} // namespace nivola::weather
