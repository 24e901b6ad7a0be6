#include "weather/snow_frames.h"

#include "weather/layer.h"
#include "weather/snow_renderer.h"

namespace nivola::weather {

namespace {

std::vector<GlStream> snowStreams()
{
    using Kind = GlStream::Kind;
    std::vector<GlStream> streams(3);
    // The flake record's thirteen floats as four attributes, in the order the shader names them.
    streams[SnowFrames::flakeRecords] = {Kind::vertices, sizeof(SnowFlake),
        {{4, offsetof(SnowFlake, x)}, {4, offsetof(SnowFlake, drift)}, {4, offsetof(SnowFlake, sway)},
            {1, offsetof(SnowFlake, gone)}}};
    streams[SnowFrames::spriteRecords]
        = {Kind::vertices, sizeof(Sprite), {{4, offsetof(Sprite, position)}, {4, offsetof(Sprite, size)}}};
    streams[SnowFrames::driftData] = {Kind::floats, 0, {}};
    return streams;
}

} // namespace

SnowFrames::SnowFrames(const SnowRenderer& renderer)
    : GlRing(renderer.programs(), snowStreams(), sizeof(SnowFrameBlock))
{
}

} // namespace nivola::weather
