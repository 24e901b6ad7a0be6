#include "weather/firefly_shaders.h"

namespace nivola {

namespace {

constexpr const char* vertex = R"(#version 330 core
layout(std140) uniform Frame {
    vec2 sceneSize; // points
};

layout(location = 0) in vec2 position;
layout(location = 1) in vec4 look; // glow, hue, size, padding

out FlyOut {
    vec2 local; // points from the fly
    flat float glow;
    flat float hue;
    flat float size;
} fly;

// How far a fly's light reaches at size 1, points.
const float reach = 36.0;

void main() {
    int id = gl_VertexID;
    vec2 corner = vec2(float(id & 1), float(id >> 1)) * 2.0 - 1.0;
    vec2 local = corner * reach * look.z;
    gl_Position = vec4((position + local) / sceneSize * 2.0 - 1.0, 0.0, 1.0);
    fly.local = local;
    fly.glow = look.x;
    fly.hue = look.y;
    fly.size = look.z;
}
)";

constexpr const char* fragment = R"(#version 330 core
in FlyOut {
    vec2 local;
    flat float glow;
    flat float hue;
    flat float size;
} fly;

out vec4 colour;

const float reach = 36.0;
const vec3 warm = vec3(1.0, 0.92, 0.45);
const vec3 green = vec3(0.78, 1.0, 0.38);
const vec3 whitish = vec3(1.0, 1.0, 0.9);

void main() {
    float d = length(fly.local) / fly.size; // points from the fly at size 1
    float core = exp(-d * d / 4.5);
    float halo = (0.5 * exp(-d / 9.0) + 0.35 * exp(-d * d / 60.0)) * (1.0 - smoothstep(0.55 * reach, reach, d));
    float light = (core + halo) * fly.glow;
    if (light < 0.003)
        discard;
    vec3 tint = mix(mix(warm, green, fly.hue), whitish, 0.6 * core);
    colour = vec4(tint * light, 0.5 * light);
}
)";

} // namespace

GlProgramSource fireflyProgramSource()
{
    return {"fireflies", vertex, fragment};
}

} // namespace nivola
