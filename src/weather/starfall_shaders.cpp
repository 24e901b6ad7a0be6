/*
 * Assembles the four shader texts by putting one shared header before each body. The vertex
 * shaders need no corner buffer: gl_VertexID 0 to 3 gives (0,0), (1,0), (0,1) and (1,1), a strip
 * over the whole quad. They hand on distances measured along the shape's own directions, and the
 * fragment shaders turn these into light that falls off exponentially, discarding what is below
 * 0.003. Colour leaves already multiplied by the light, with alpha at 0.6 of it, so it must be
 * blended without multiplying by alpha again. A streak of width 2 and length 100 has a glow of 12,
 * hence a quad 124 by 24 points.
 */
#include "weather/starfall_shaders.h"

#include "weather/layer.h"

namespace nivola::weather {

namespace {

// GLSL wants `#version` ahead of everything but blanks and comments, so the text starts right
// behind the opening parenthesis and this piece goes before the bodies. In std140 the vec2 sits at
// offset 0, where `StarfallRenderer::Scene` keeps width and height. The vertex shaders divide
// points by it to reach clip space: with a width of 800, x = 0 becomes -1, 400 becomes 0 and 800
// becomes 1.
constexpr const char* starfallHeader = R"(#version 330 core
layout(std140) uniform Frame {
    vec2 sceneSize; // points
};
)";

// A streak's quad: from its tail to its head and as wide as its halo, reaching past both ends
// by the halo.
constexpr const char* trailVertexSource = R"(
layout(location = 0) in vec4 ends; // head, tail
layout(location = 1) in vec3 look; // width, alpha, hue

out TrailOut {
    float along;  // points from the tail's end of the streak towards the head
    float across; // points from its middle line
    flat float extent; // the streak's length
    flat float width;
    flat float alpha;
    flat float hue;
} trail;

void main() {
    vec2 head = ends.xy;
    vec2 tail = ends.zw;
    vec2 run = head - tail;
    float extent = max(length(run), 0.001);
    vec2 way = run / extent;
    vec2 side = vec2(-way.y, way.x);
    float glow = 5.0 * look.x + 2.0;
    vec2 corner = vec2(gl_VertexID % 2, gl_VertexID / 2);
    vec2 p = mix(tail - way * glow, head + way * glow, corner.y) + side * glow * (2.0 * corner.x - 1.0);
    gl_Position = vec4(p / sceneSize * 2.0 - 1.0, 0.0, 1.0);
    trail.along = corner.y * (extent + 2.0 * glow) - glow;
    trail.across = (2.0 * corner.x - 1.0) * glow;
    trail.extent = extent;
    trail.width = look.x;
    trail.alpha = look.y;
    trail.hue = look.z;
}
)";

// A core thinning towards the tail, a faint halo and a bright head; blue-white, or lavender to
// pink by hue.
constexpr const char* trailFragmentSource = R"(
in TrailOut {
    float along;
    float across;
    flat float extent;
    flat float width;
    flat float alpha;
    flat float hue;
} trail;

out vec4 colour;

void main() {
    float t = clamp(trail.along / trail.extent, 0.0, 1.0);
    float w = trail.width * 0.5 * (0.5 + 0.5 * t);
    float beyond = max(trail.along - trail.extent, 0.0) + max(-trail.along, 0.0);
    float d = length(vec2(trail.across, beyond));
    float core = exp(-d * d / max(w * w, 0.15)) * pow(t, 1.4);
    float halo = exp(-d / (1.6 * trail.width)) * 0.3 * t * t;
    float r2 = dot(vec2(trail.along - trail.extent, trail.across), vec2(trail.along - trail.extent, trail.across));
    float width2 = trail.width * trail.width;
    float head = 1.6 * exp(-r2 / (2.4 * width2)) + 0.55 * exp(-r2 / (7.0 * width2));
    float light = (core + halo + head) * trail.alpha;
    if (light < 0.003)
        discard;
    vec3 tint = trail.hue < 0.25
        ? vec3(0.88, 0.9, 1.0)
        : mix(vec3(0.9, 0.7, 1.0), vec3(1.0, 0.52, 0.72), clamp(2.0 * trail.hue - 1.0, 0.0, 1.0));
    colour = vec4(mix(tint, vec3(1.0, 0.97, 0.98), clamp(head, 0.0, 1.0)) * light, 0.6 * light);
}
)";

// A glint's quad: the rays' reach and 2 points more, turned by its angle.
constexpr const char* starVertexSource = R"(
layout(location = 0) in vec4 place; // position, size, angle
layout(location = 1) in vec2 look;  // alpha, hue

out StarOut {
    vec2 local; // across the glint turned its way; 1 is the rays' reach
    flat float alpha;
    flat float hue;
} star;

void main() {
    vec2 corner = vec2(gl_VertexID % 2, gl_VertexID / 2) * 2.0 - 1.0;
    float size = place.z;
    float angle = place.w;
    vec2 e = corner * (size + 2.0);
    vec2 turned = vec2(e.x * cos(angle) - e.y * sin(angle), e.x * sin(angle) + e.y * cos(angle));
    gl_Position = vec4((place.xy + turned) / sceneSize * 2.0 - 1.0, 0.0, 1.0);
    star.local = corner * (size + 2.0) / size;
    star.alpha = look.x;
    star.hue = look.y;
}
)";

// A thin cross of two rays around a soft core; white, warm or cool blue by hue.
constexpr const char* starFragmentSource = R"(
in StarOut {
    vec2 local;
    flat float alpha;
    flat float hue;
} star;

out vec4 colour;

void main() {
    vec2 q = abs(star.local);
    float rays = exp(-14.0 * q.y) * clamp(1.0 - q.x, 0.0, 1.0) + exp(-14.0 * q.x) * clamp(1.0 - q.y, 0.0, 1.0);
    float core = exp(-10.0 * dot(q, q));
    float glow = 0.25 * exp(-4.0 * length(q));
    float light = (0.85 * rays + core + glow) * star.alpha;
    if (light < 0.003)
        discard;
    vec3 tint = star.hue < 0.25 ? vec3(1.0) : star.hue < 0.75 ? vec3(1.0, 0.9, 0.62) : vec3(0.75, 0.86, 1.0);
    colour = vec4(mix(tint, vec3(1.0), 0.7 * core) * light, 0.6 * light);
}
)";

// The header is wrapped in a QByteArray first because two plain character pointers cannot be
// added.
QByteArray withHeader(const char* body)
{
    return QByteArray(starfallHeader) + body;
}

} // namespace

// The initialisers follow the struct's member order. All four are of one type, so a swapped pair
// would still compile here and show up no sooner than when the programs are built.
StarfallShaderSources StarfallShaderSources::standard()
{
    return {withHeader(trailVertexSource), withHeader(trailFragmentSource), withHeader(starVertexSource),
        withHeader(starFragmentSource)};
}

} // namespace nivola::weather
