/*
 * Hands the ring base class the layout of the rain's two per-instance streams and the size of its
 * uniform block.
 */
#include "weather/rain_frames.h"

#include "weather/layer.h"
#include "weather/rain_renderer.h"

namespace nivola::weather {

namespace {

std::vector<GlStream> rainStreams()
{
    using Kind = GlStream::Kind;
    using Stroke = RainField::Stroke;
    std::vector<GlStream> streams(2);
    // Each attribute takes four floats across neighbouring fields: head with tail, then width to
    // heat.
    streams[RainFrames::strokeRecords]
        = {Kind::instances, sizeof(Stroke), {{4, offsetof(Stroke, head)}, {4, offsetof(Stroke, width)}}};
    streams[RainFrames::rippleRecords] = {Kind::instances, sizeof(RainRipple), {{4, offsetof(RainRipple, center)}}};
    return streams;
}

} // namespace

RainFrames::RainFrames(const RainRenderer& renderer)
    : GlRing(renderer.programs(), rainStreams(), sizeof(RainFrameBlock))
{
}

} // namespace nivola::weather
