#pragma once

#include "weather/gl_ring.h"
#include "weather/layer.h"

namespace nivola::weather {

class SnowRenderer;

// One panel's ring of buffer sets for the snow: the flake and sprite records as points, and the
// drift records with their columns and occluders as the "data" floats.
class SnowFrames final : public GlRing {
public:
    // Its streams, as the renderer binds them.
    enum Stream : std::size_t { flakeRecords, spriteRecords, driftData };

    explicit SnowFrames(const SnowRenderer& renderer);
};

} // namespace nivola::weather
