/*
 * Assembles the GLSL text of four vertex and fragment program pairs from shared pieces of source.
 * Strokes, ripples and the flash are quads whose corners come from the vertex index, while the
 * rainbow is one long strip. The vertex stages pass distances in a form that lets the fragment
 * stages shape each piece by formula, with no textures. Colours leave already multiplied by their
 * alpha, so the blending must expect that.
 */
#include "weather/rain_shaders.h"

#include "weather/layer.h"

namespace nivola::weather {

namespace {

// GLSL wants the version line before any other code, so this text opens right at the parenthesis
// and comes first in each join. The block's members pack without gaps under std140, with bowCenter
// at byte 16 and bowFrom at byte 32, so reordering or inserting one shifts those after it and must
// be matched in RainFrameBlock.
constexpr const char* header = R"(#version 330 core
layout(std140) uniform Frame {
    vec2 sceneSize; // points
    float flash;    // the sky's flash now
    float scale;    // pixels per point
    vec2 bowCenter; // the rainbow's arc
    float bowRadius;
    float bowWidth;
    float bowFrom;  // radians
    float bowTo;
    float bowAlpha;
};

float saturate(float x) { return clamp(x, 0.0, 1.0); }
vec3 saturate(vec3 x) { return clamp(x, 0.0, 1.0); }
)";

// What every vertex stage uses.
constexpr const char* vertexHelpers = R"(
// The corner of a four-vertex strip: (0, 0), (1, 0), (0, 1), (1, 1).
vec2 stripCorner() { return vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)); }

vec4 clipPosition(vec2 points) { return vec4(points / sceneSize * 2.0 - 1.0, 0.0, 1.0); }
)";

// Both stages share this text, so their interfaces cannot drift apart. It starts with a space and
// lacks its qualifier: the inputs piece ends in "out" for the vertex stage, and the fragment stage
// puts "in" before it.
constexpr const char* strokeFields = R"( StrokeOut {
    float along;  // points from the tail along the stroke
    float across; // points from its middle line
    flat float len;
    flat float halfWidth;
    flat float alpha;
    flat float glow;
    flat float heat;
} stroke;
)";

// A rectangle around the segment from tail to head, a point wider than the stroke on every side.
constexpr const char* strokeInputs = R"(
layout(location = 0) in vec4 ends; // head, tail
layout(location = 1) in vec4 look; // width, alpha, glow, heat
out)";

// Corner y runs from tail to head and corner x from side to side. A stroke 10 points long and 2
// wide has a reach of 2, so along goes from -2 to 12 and across from -2 to 2. The floor on len
// prevents a division by zero; when head and tail coincide, way and side are zero and the quad has
// no area, so nothing is drawn.
constexpr const char* strokeVertexMain = R"(
void main() {
    vec2 head = ends.xy;
    vec2 tail = ends.zw;
    vec2 along = head - tail;
    float len = max(length(along), 0.001);
    vec2 way = along / len;
    vec2 side = vec2(-way.y, way.x);
    float reach = 0.5 * look.x + 1.0;
    vec2 corner = stripCorner();
    vec2 p = mix(tail - way * reach, head + way * reach, corner.y) + side * reach * (2.0 * corner.x - 1.0);
    gl_Position = clipPosition(p);
    stroke.along = corner.y * (len + 2.0 * reach) - reach;
    stroke.across = (2.0 * corner.x - 1.0) * reach;
    stroke.len = len;
    stroke.halfWidth = 0.5 * look.x;
    stroke.alpha = look.y * min(look.x, 1.0); // thin strokes are fainter
    stroke.glow = look.z;
    stroke.heat = look.w;
}
)";

// The distance is taken to the segment, not the endless line, which rounds the ends. A sharp
// stroke 2 points wide is full up to d = 0.5, half at 1 and gone at 1.5; one under a point wide
// keeps a one-point profile and is dimmed through its alpha instead. Glow acts as a kind, split at
// the half values, and heat matters only above 2.5. The thresholds and colours are repeated in
// rain_painter.cpp, so both must change together.
constexpr const char* strokeFragmentMain = R"(
out vec4 color;

void main() {
    float beyond = stroke.along < 0.0 ? -stroke.along : max(stroke.along - stroke.len, 0.0);
    float d = length(vec2(stroke.across, beyond));
    bool soft = (stroke.glow > 1.5 && stroke.glow < 2.5) || stroke.glow > 3.5;
    float edge;
    if (soft) {
        float fall = saturate(1.0 - d / (stroke.halfWidth + 1.0));
        edge = fall * fall;
    } else {
        edge = saturate(max(stroke.halfWidth, 0.5) + 0.5 - d);
    }
    float headFactor = stroke.glow > 0.5 ? 1.0 : 0.1 + 0.9 * pow(saturate(stroke.along / stroke.len), 1.4);
    float a = edge * stroke.alpha * headFactor;
    if (a < 0.002)
        discard;
    float x = saturate(d / max(stroke.halfWidth, 0.5));
    vec3 tint;
    if (stroke.glow > 3.5)
        tint = mix(vec3(0.62, 0.62, 0.66), vec3(0.06, 0.05, 0.05), stroke.heat);
    else if (stroke.glow > 2.5)
        tint = mix(vec3(0.1, 0.07, 0.06), vec3(1.0, 0.62, 0.22), stroke.heat);
    else if (stroke.glow > 0.5)
        tint = mix(vec3(1.0), vec3(0.68, 0.72, 1.0), x);
    else
        tint = mix(vec3(0.9, 0.94, 1.0), vec3(0.5, 0.58, 0.7), x);
    color = vec4(tint * a, a);
}
)";

// Interpolating local is exact because it is linear in the position; the length must be taken per
// fragment, since interpolated lengths would not form a circle.
constexpr const char* rippleFields = R"( RippleOut {
    vec2 local; // from the centre, the ellipse stretched back into a circle
    flat float alpha;
    flat float radius;
} ripple;
)";

// A flat rectangle around a ring seen from the side.
constexpr const char* rippleInputs = R"(
layout(location = 0) in vec4 ring; // center, radius, alpha
const float flatten = 0.28;
out)";

// A ring of radius 10 gets a quad reaching 11.5 points sideways and 11.5 * 0.28 + 1.5 = 4.72 up
// and down. The fragment stage shows nothing past 1.2 from the radius, so the quad does not cut
// the ring off.
constexpr const char* rippleVertexMain = R"(
void main() {
    vec2 corner = stripCorner() * 2.0 - 1.0;
    float reach = ring.z + 1.5;
    vec2 p = ring.xy + corner * vec2(reach, reach * flatten + 1.5);
    gl_Position = clipPosition(p);
    ripple.local = (p - ring.xy) * vec2(1.0, 1.0 / flatten);
    ripple.alpha = ring.w;
    ripple.radius = ring.z;
}
)";

// The distance is measured in the stretched space, so the ring also looks thinner where it turns
// towards or away from the viewer: 1.2 there is only 0.336 points on screen. Positive y is up,
// which makes the upper half the far one.
constexpr const char* rippleFragmentMain = R"(
out vec4 color;

void main() {
    float d = abs(length(ripple.local) - ripple.radius);
    float a = (1.0 - smoothstep(0.3, 1.2, d)) * ripple.alpha;
    if (ripple.local.y > 0.0)
        a *= 0.55; // the far half of the ring is fainter
    if (a < 0.002)
        discard;
    color = vec4(vec3(0.82, 0.88, 0.97) * a, a);
}
)";

// The corners are already in clip space, so the quad covers the viewport whatever the scene size.
constexpr const char* flashMain = R"(
void main() {
    vec2 corner = stripCorner() * 2.0 - 1.0;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// Brightest at the top of the sky, keeping 40 % at the bottom. GL counts pixel rows from the
// bottom.
constexpr const char* flashFragmentMain = R"(
out vec4 color;

void main() {
    float pixelHeight = sceneSize.y * scale;
    float fromTop = saturate((pixelHeight - gl_FragCoord.y) / pixelHeight);
    float a = flash * (1.0 - 0.6 * fromTop);
    color = vec4(vec3(0.86, 0.9, 1.0) * a, a);
}
)";

// Across stays the same along each edge of the strip, so between the edges it grows with the
// distance from the arc's centre.
constexpr const char* bowFields = R"( BowOut {
    float across; // band widths from the radius, outwards
    float height; // 0 at the bottom of the scene, 1 at its top
    float along;  // 0 at the arc's start, 1 at its end
} bow;
)";

// Pairs of vertices along the arc, odd ones outside the radius, even ones inside.
constexpr const char* bowVertexMain = R"(
void main() {
    float along = float(gl_VertexID >> 1) / bowSteps;
    float angle = mix(bowFrom, bowTo, along);
    float across = (gl_VertexID & 1) == 1 ? 0.6 : -1.6;
    vec2 p = bowCenter + vec2(cos(angle), sin(angle)) * (bowRadius + across * bowWidth);
    gl_Position = clipPosition(p);
    bow.across = across;
    bow.height = p.y / sceneSize.y;
    bow.along = along;
}
)";

// The coloured band lies at t from 0 to 1, and the strip spans t from -1.1 to 1.1. Inside the band
// a whitish glow rises to 0.18 at t = 0 and is gone by 0.2; lit leans to white by the glow's
// share. The floor of 0.0001 avoids dividing by zero where both vanish. The bow also fades in over
// the lowest 35 % of the scene and over 8 % of the arc at each end.
constexpr const char* bowFragmentMain = R"(
out vec4 color;

void main() {
    float t = bow.across + 0.5;
    float band = smoothstep(0.0, 0.25, t) * (1.0 - smoothstep(0.75, 1.0, t));
    // A full hue wheel from red outside to violet inside, a little toward white.
    float hue = 0.76 * saturate(1.0 - t);
    vec3 tint = saturate(abs(fract(hue + vec3(0.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0) - 1.0);
    tint = mix(tint, vec3(1.0), 0.18);
    float glowBand = smoothstep(-1.1, 0.0, t) * (1.0 - smoothstep(0.0, 0.2, t)) * 0.18;
    float ends = smoothstep(0.0, 0.35, bow.height) * smoothstep(0.0, 0.08, bow.along)
        * smoothstep(0.0, 0.08, 1.0 - bow.along);
    float a = (band + glowBand) * ends * bowAlpha;
    if (a < 0.002)
        discard;
    vec3 lit = mix(vec3(1.0), tint, band / max(band + glowBand, 0.0001));
    color = vec4(lit * a, 0.7 * a); // adds more light than it covers
}
)";

// Nothing is put between the parts, so each must bring the space or newline that keeps its tokens
// apart from its neighbours.
QByteArray join(std::initializer_list<QByteArray> parts)
{
    QByteArray source;
    for (const QByteArray& part : parts)
        source += part;
    return source;
}

} // namespace

RainShaderSources RainShaderSources::standard(int bowSteps)
{
    // The count is compiled in and must equal the pieces drawn: with 160, the last pair starts at
    // vertex 320, giving 160 / 160 = 1, the arc's end.
    const QByteArray steps = "const float bowSteps = " + QByteArray::number(bowSteps) + ".0;\n";
    // The order follows the members of RainShaderSources, as they are filled by position. The
    // flash has no fields between its stages because its fragments use only gl_FragCoord and the
    // uniform block.
    return {
        join({header, vertexHelpers, strokeInputs, strokeFields, strokeVertexMain}),
        join({header, "in", strokeFields, strokeFragmentMain}),
        join({header, vertexHelpers, rippleInputs, rippleFields, rippleVertexMain}),
        join({header, "in", rippleFields, rippleFragmentMain}),
        join({header, vertexHelpers, flashMain}),
        join({header, flashFragmentMain}),
        join({header, vertexHelpers, steps, "out", bowFields, bowVertexMain}),
        join({header, "in", bowFields, bowFragmentMain}),
    };
}

} // namespace nivola::weather
