/*
 * Builds the GLSL for the fireflies' program. Both stages begin with the same light functions, so
 * the vertex stage can search for the distance where a fly's light fades out and size its octagon
 * to that, while the fragment stage evaluates the same falloff per pixel. Distances pass between
 * them in points at size 1, which keeps the falloff independent of how large a fly is drawn.
 */
#include "weather/firefly_shaders.h"

#include "weather/layer.h"

namespace nivola::weather {

namespace {

// How a fly's light falls with the distance; both stages read it, so the sprite's extent and the
// pixels it lights agree.
constexpr const char* lightSource = R"(#version 330 core
// How far a fly's light reaches at size 1, points.
const float reach = 36.0;
// Light dimmer than this draws nothing.
const float faintest = 0.003;

// The glow's bright centre at `d` points from a fly of size 1.
float coreAt(float d) {
    return exp(-d * d / 4.5);
}

// The soft light round it, gone by `reach`.
float haloAt(float d) {
    return (0.5 * exp(-d / 9.0) + 0.35 * exp(-d * d / 60.0)) * (1.0 - smoothstep(0.55 * reach, reach, d));
}
)";

// The search halves [seen, dark], keeping `dark` on the faint side. With glow 0 every midpoint is
// dark, so `dark` ends at 36 / 4096, about 0.009, and the extent at about 0.51. The strip needs
// vertex IDs 0 to 7. Size scales the position but not `local`, or the fragment stage would count
// it twice.
constexpr const char* vertex = R"(
layout(std140) uniform Frame {
    vec2 sceneSize; // points
};

layout(location = 0) in vec2 position;
layout(location = 1) in vec4 look; // glow, hue, size, padding

out FlyOut {
    vec2 local; // points from the fly at size 1
    flat float glow;
    flat float hue;
} fly;

// Halvings of [0, reach] that find where the light fades out, to 36 / 4096 points.
const int halvings = 12;
// Room left past that distance for the two stages' rounding, points at size 1.
const float margin = 0.5;
// A regular octagon round the unit circle, as a triangle strip: its sides touch the circle.
const float side = 0.41421357; // tan(pi / 8), rounded up
const vec2 corners[8] = vec2[8](vec2(1.0, -side), vec2(1.0, side), vec2(side, -1.0), vec2(side, 1.0),
    vec2(-side, -1.0), vec2(-side, 1.0), vec2(-1.0, -side), vec2(-1.0, side));

// How far from a fly of size 1 and this glow its light can be seen. The light falls with the
// distance, so past the first distance where it is fainter than `faintest` the fragment shader
// discards every pixel: most of a dim fly's square would be shaded for nothing.
float extent(float glow) {
    float seen = 0.0;
    float dark = reach;
    for (int i = 0; i < halvings; ++i) {
        float d = 0.5 * (seen + dark);
        if ((coreAt(d) + haloAt(d)) * glow < faintest)
            dark = d;
        else
            seen = d;
    }
    return min(dark + margin, reach);
}

void main() {
    vec2 local = corners[gl_VertexID] * extent(look.x);
    gl_Position = vec4((position + local * look.z) / sceneSize * 2.0 - 1.0, 0.0, 1.0);
    fly.local = local;
    fly.glow = look.x;
    fly.hue = look.y;
}
)";

// Colour is already multiplied by the light, with half the light as alpha. At the centre core is 1
// and halo 0.85, so glow 1 gives light 1.85 and alpha 0.925.
constexpr const char* fragment = R"(
in FlyOut {
    vec2 local;
    flat float glow;
    flat float hue;
} fly;

out vec4 colour;

const vec3 warm = vec3(1.0, 0.92, 0.45);
const vec3 green = vec3(0.78, 1.0, 0.38);
const vec3 whitish = vec3(1.0, 1.0, 0.9);

void main() {
    float d = length(fly.local);
    float core = coreAt(d);
    float light = (core + haloAt(d)) * fly.glow;
    if (light < faintest)
        discard;
    vec3 tint = mix(mix(warm, green, fly.hue), whitish, 0.6 * core);
    colour = vec4(tint * light, 0.5 * light);
}
)";

} // namespace

GlProgramSource fireflyProgramSource()
{
    // The light functions go first because they carry the #version line, which GLSL requires ahead
    // of other code.
    return {"fireflies", QByteArray(lightSource) + vertex, QByteArray(lightSource) + fragment};
}

} // namespace nivola::weather
