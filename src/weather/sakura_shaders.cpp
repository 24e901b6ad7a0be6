/*
 * Holds the GLSL text for the sprites: one vertex stage that both programs use, and two fragment
 * stages joined to a common head. The vertex stage hands on a position in the sprite's local
 * square; the fragment stage turns it into edge functions, negative inside, then into cover, then
 * into colour already multiplied by that cover. The same formulas and constants stand in
 * sakura_painter.cpp, so a change to a shape or colour here has to be made there as well, or the
 * two ways of painting drift apart.
 */
#include "weather/sakura_shaders.h"

#include "weather/layer.h"

namespace nivola::weather {

namespace {

// The quad has no vertex buffer for its corners: gl_VertexID 0 to 3 gives (-1,-1), (1,-1), (-1,1),
// (1,1), the order a triangle strip needs. The margin is divided by the half size and multiplied
// back, so it stays in points while local grows past 1. A petal of size 10 with flip 1 and no blur
// has half size (7.2, 10) and margin 1.5: local reaches about 1.21 across and the quad 8.7 points.
// The floor of 0.5 keeps the division bounded for tiny sprites. Turning comes last, so local stays
// aligned with the petal.
constexpr const char* spriteVertexSource = R"(#version 330 core
layout(std140) uniform Frame {
    vec2 sceneSize; // points
};

layout(location = 0) in vec2 position; // centre, points
layout(location = 1) in vec4 pose;     // size (half-length), angle, flip, alpha
layout(location = 2) in vec4 look;     // soft, tint, shape, padding

out vec2 local; // across -1..1, along from the base at -1 to the tip at 1, a little beyond at the margin
flat out float flip;
flat out float alpha;
flat out float soft;
flat out float tint;
flat out float shape;
flat out vec3 autumnColour; // a leaf's colour, from its tint

vec3 autumn(float t) {
    const vec3 red = vec3(0.78, 0.17, 0.1);
    const vec3 orange = vec3(0.94, 0.45, 0.12);
    const vec3 gold = vec3(0.96, 0.72, 0.2);
    const vec3 brown = vec3(0.58, 0.33, 0.16);
    if (t < 0.33)
        return mix(red, orange, t / 0.33);
    if (t < 0.7)
        return mix(orange, gold, (t - 0.33) / 0.37);
    return mix(gold, brown, (t - 0.7) / 0.3);
}

void main() {
    vec2 corner = vec2(float(gl_VertexID % 2), float(gl_VertexID / 2)) * 2.0 - 1.0;
    float size = pose.x;
    float angle = pose.y;
    flip = pose.z;
    alpha = pose.w;
    soft = look.x;
    tint = look.y;
    shape = look.z;
    autumnColour = autumn(tint);

    // A plain leaf is narrow, a maple leaf as wide as long, a petal a little narrower than long.
    float wide = shape > 1.5 ? 0.56 : (shape > 0.5 ? 1.0 : 0.72);
    // Turning over narrows the shape, down to 12 %.
    vec2 halfSize = vec2(size * wide * max(abs(flip), 0.12), size);
    // Room for antialiasing, and for the blur of near ones.
    float margin = 1.5 + soft * size * 0.6;
    local = corner * (1.0 + margin / max(halfSize, vec2(0.5)));
    vec2 extent = local * halfSize;
    float c = cos(angle);
    float s = sin(angle);
    vec2 turned = vec2(extent.x * c - extent.y * s, extent.x * s + extent.y * c);
    gl_Position = vec4((position + turned) / sceneSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// What both fragment programs share: the inputs and the helpers.
constexpr const char* fragmentHead = R"(#version 330 core
in vec2 local;
flat in float flip;
flat in float alpha;
flat in float soft;
flat in float tint;
flat in float shape;

out vec4 colour;

const float tau = 6.28318530718;

// smoothstep, also for edges in falling order (GLSL leaves that undefined).
float ease(float edge0, float edge1, float x) {
    float t = clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// atan(y, x), 0 where both are 0 (GLSL leaves that undefined).
float angleOf(float y, float x) {
    return x == 0.0 && y == 0.0 ? 0.0 : atan(y, x);
}

// 1 inside (f < 0), 0 outside, with a ramp of about a pixel, widened for blurred ones.
float edge(float f, float blur) {
    return clamp(0.5 - f / (max(fwidth(f), 0.0001) * (1.0 + 9.0 * blur)), 0.0, 1.0);
}

)";

// Multiplying the two edges keeps only what lies inside both the body and the notch line. That
// line is at y = 0.8 in the middle and reaches 1 at about 0.19 to either side, which cuts a V into
// the tip. Both edges are taken before the early return, since fwidth needs the neighbouring
// pixels to work out the same value. The two colour ramps meet at t = 0.5, where each gives
// middle, so no seam shows.
constexpr const char* petalSource = R"(vec4 petal(vec2 p) {
    // A narrow claw at the base, widest past the middle, a small notch at the tip.
    float w = 0.3 + 0.7 * ease(-1.2, 0.4, p.y);
    float f = length(vec2(p.x / w, p.y)) - 1.0;
    float notch = p.y - 0.8 - 1.05 * abs(p.x);
    float a = edge(f, soft) * edge(notch, soft) * alpha;
    if (a < 0.003)
        return vec4(0.0);

    float t = ease(-1.0, 0.75, p.y);
    vec3 base = mix(vec3(0.96, 0.56, 0.7), vec3(0.91, 0.46, 0.63), tint);
    vec3 middle = mix(vec3(1.0, 0.8, 0.87), vec3(0.99, 0.73, 0.82), tint);
    vec3 tip = vec3(1.0, 0.95, 0.97);
    vec3 c = t < 0.5 ? mix(base, middle, 2.0 * t) : mix(middle, tip, 2.0 * t - 1.0);
    // Fine veins fanning from the base.
    float fan = angleOf(p.x, p.y + 1.15);
    c *= 1.0 - 0.06 * pow(abs(cos(15.0 * fan)), 8.0) * ease(0.95, -0.6, p.y);
    // Cupped, lit across one side, darker toward the rim.
    c *= 0.95 + 0.08 * clamp(-p.x / max(w, 0.01), -1.0, 1.0);
    c = mix(c, 0.9 * c, 0.7 * ease(-0.3, 0.0, f));
    // The back is paler; edge-on catches less light.
    if (flip < 0.0)
        c = mix(c, vec3(1.0, 0.93, 0.95), 0.3);
    c *= 0.84 + 0.16 * abs(flip);
    return vec4(c * a, a);
}

void main() {
    colour = petal(local);
    if (colour.a < 0.003)
        discard;
}
)";

// Here max joins body and stem, where the petal multiplies. The maple's theta is measured from the
// tip and repeats every 72 degrees: at 0, lobe, tooth and grow are 1 and reach is 0.98; at 36
// degrees, between lobes, lobe and tooth are 0 and reach falls to 0.342. pow needs a base that is
// not negative, hence the max on lobe. off is at most pi / 5, as sinSmall requires, and r *
// sinSmall(off) is the distance to the nearest lobe's axis. The plain leaf stretches p.y from
// -0.72..1 to -1..1, leaving the bottom for its stem.
constexpr const char* leafSource = R"(float speck(vec2 v) {
    v = fract(v * vec2(123.34, 456.21));
    v += dot(v, v + 45.32);
    return fract(v.x * v.y);
}

flat in vec3 autumnColour;

// sin(x) for 0 <= x <= pi / 5: there the first four terms are within float rounding of it.
float sinSmall(float x) {
    float x2 = x * x;
    return x * (1.0 - x2 / 6.0 * (1.0 - x2 / 20.0 * (1.0 - x2 / 42.0)));
}

vec4 leaf(vec2 p) {
    float a;
    float vein;
    float rim;
    if (shape < 1.5) {
        // Maple: five lobes, the lower two smaller, toothed, on a stem.
        vec2 q = vec2(p.x, p.y + 0.08);
        float r = length(q);
        float theta = angleOf(q.x, q.y);
        float sector = tau / 5.0;
        float lobe = max(1.0 - 2.0 * abs(fract(theta / sector + 0.5) - 0.5), 0.0);
        float tooth = 1.0 - 2.0 * abs(fract(theta / (sector / 3.0) + 0.5) - 0.5);
        // cos(theta), without the trigonometry.
        float grow = 0.6 + 0.4 * ease(-0.9, 0.3, r > 0.0 ? q.y / r : 1.0);
        float reach = (0.38 + 0.6 * pow(lobe, 0.7)) * grow * (0.9 + 0.1 * tooth);
        float body = edge(r - reach, soft);
        float stem = edge(abs(q.x) - 0.035, soft) * step(-0.95, q.y) * step(q.y, -0.05);
        a = max(body, stem);
        float off = abs(fract(theta / sector + 0.5) - 0.5) * sector;
        vein = (1.0 - ease(0.012, 0.035, r * sinSmall(off))) * step(r, 0.92 * reach);
        rim = ease(0.35, 1.0, r / max(reach, 0.01));
    } else {
        // Plain: almond shaped, a little wider toward the stem.
        float y = (p.y + 0.72) / 1.72 * 2.0 - 1.0;
        float x = max(1.0 - y * y, 0.0);
        float w = sqrt(x * sqrt(x)) * (1.0 - 0.22 * y); // x to the 0.75
        float body = edge(abs(p.x) - w, soft) * step(-1.0, y);
        float stem = edge(abs(p.x) - 0.04, soft) * step(-1.0, p.y) * step(p.y, -0.7);
        a = max(body, stem);
        float side = abs(fract((y - 1.3 * abs(p.x)) * 3.5) - 0.5);
        vein = max(1.0 - ease(0.015, 0.04, abs(p.x)), 0.6 * (1.0 - ease(0.03, 0.08, side)))
            * step(abs(p.x), 0.85 * w);
        rim = ease(0.4, 1.0, abs(p.x) / max(w, 0.01));
    }
    a *= alpha;
    if (a < 0.003)
        return vec4(0.0);

    vec3 c = autumnColour;
    // Browner toward the edge, darker specks, veins a shade lighter.
    c = mix(c, 0.68 * c + vec3(0.08, 0.02, 0.0), 0.55 * rim);
    c *= 0.92 + 0.12 * speck(floor(9.0 * p) + 17.0 * tint);
    c = mix(c, min(1.25 * c + 0.05, vec3(1.0)), 0.5 * vein);
    if (flip < 0.0)
        c = mix(c, 0.75 * c + vec3(0.1, 0.08, 0.05), 0.4);
    c *= 0.8 + 0.2 * abs(flip);
    return vec4(c * a, a);
}

void main() {
    colour = leaf(local);
    if (colour.a < 0.003)
        discard;
}
)";

} // namespace

SakuraShaderSources SakuraShaderSources::standard()
{
    // The head must come first in both joins: it carries the #version line, which GLSL accepts
    // only ahead of other code, and declares the inputs and helpers that the petal and leaf texts
    // use.
    return {spriteVertexSource, QByteArray(fragmentHead) + petalSource, QByteArray(fragmentHead) + leafSource};
}

} // namespace nivola::weather
