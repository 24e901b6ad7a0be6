/*
 * Builds the GLSL text of the snow programs from shared string pieces. `standard` puts the version
 * line and frame block first, then the helpers and the interface block of that stage, and its
 * `main` last. Both point vertex programs end in the same `point` function, so they can share
 * fragment programs, while the drift and erase vertex programs fetch their geometry from `data` by
 * instance number. Positions are in points with y up, and the colours written are premultiplied by
 * alpha.
 */
#include "weather/snow_shaders.h"

#include "weather/layer.h"

namespace nivola::weather {

namespace {

// The text begins right after the opening bracket because nothing but white space and comments may
// come before `#version`. Under std140 `sceneSize` takes bytes 0 to 7 and the nine floats follow
// every 4 bytes, from `scale` at 8 to `erasures` at 40, so a field added or moved here has to
// change in the same place on the processor's side.
constexpr const char* snowHeader = R"(#version 330 core
layout(std140) uniform Frame {
    vec2 sceneSize; // points
    float scale;    // pixels per point
    float time;     // seconds since the renderer was made
    float now;      // the falling flakes' clock
    float wind;     // how far the wind has carried them
    float breeze;   // the wind speed now
    float span;     // the band flakes wrap around in
    float margin;   // how far it reaches past each side
    float pieces;   // where the drift pieces start in data
    float erasures; // where the erased rectangles start in data
};
)";

// What a point sprite's vertex hands its fragments.
constexpr const char* spriteFields = R"( SpriteOut {
    flat float alpha;
    flat float soft;
    flat float lump;
    flat float radius;
    flat vec2 streak;
} sprite;
)";

// Shapes one point sprite: a fast piece becomes a short streak centred half a step behind it.
constexpr const char* point = R"(
void point(vec2 position, vec2 velocity, float size, float alpha, float soft, float lump) {
    float pixels = size * scale;
    vec2 travel = velocity * exposure;
    float smear = min(length(travel), lump > 0.0 ? size * 1.2 : size * 2.2);
    vec2 way = smear > 0.25 ? normalize(travel) * smear : vec2(0.0);
    float extent = max(pixels * (lump > 0.0 ? 1.3 : 1.0) + length(way) * scale + 2.0, 3.0);
    gl_Position = vec4((position - way * 0.5) / sceneSize * 2.0 - 1.0, 0.0, 1.0);
    gl_PointSize = extent;
    sprite.radius = pixels / extent;
    sprite.streak = vec2(way.x, -way.y) * scale / extent;
    sprite.alpha = alpha * min(pixels / 2.0, 1.0) * pixels / max(pixels + length(way) * scale * 0.6, 0.001);
    sprite.soft = soft;
    sprite.lump = lump;
}
)";

// Position and velocity arrive ready made, so no clock is read here. A lump above 0 chooses the
// ragged shape and a shorter streak: at size 4 and speed 1000 the travel is 1000 * 0.018 = 18
// points, which `point` cuts to 4 * 2.2 = 8.8 for a flake and 4 * 1.2 = 4.8 for a lump.
constexpr const char* flakeMain = R"(
layout(location = 0) in vec4 motion; // position, velocity
layout(location = 1) in vec4 look;   // size, alpha, soft, lump

void main() {
    point(motion.xy, motion.zw, look.x, look.y, look.z, look.w);
}
)";

// Where a flake is now, from the numbers fixed at its birth (the same sums as the field's).
constexpr const char* fallingMain = R"(
layout(location = 0) in vec4 birth;  // x, top, born, fall
layout(location = 1) in vec4 motion; // drift, windAtBirth, phase, swayRate
layout(location = 2) in vec4 look;   // sway, size, alpha, soft
layout(location = 3) in float gone;

void main() {
    float x0 = birth.x;
    float top = birth.y;
    float born = birth.z;
    float fall = birth.w;
    float drift = motion.x;
    float windAtBirth = motion.y;
    float phase0 = motion.z;
    float swayRate = motion.w;
    float sway = look.x;

    float age = now - born;
    float phase = phase0 + swayRate * age;
    float y = top - fall * (age + 0.12 / (1.3 * swayRate) * (cos(1.3 * phase0) - cos(1.3 * phase)));
    float swayed = sway / swayRate
        * (sin(phase) - sin(phase0) + 0.3 / 2.3 * (sin(2.3 * phase) - sin(2.3 * phase0)));
    float x = x0 + drift * (wind - windAtBirth) + swayed;
    x -= span * floor((x + margin) / span);
    vec2 velocity = vec2(drift * breeze + sway * (cos(phase) + 0.3 * cos(2.3 * phase)),
                         -fall * (1.0 + 0.12 * sin(1.3 * phase)));
    point(vec2(x, y), velocity, look.y, now >= gone ? 0.0 : look.z, look.w, 0.0);
}
)";

// Measures the distance to the streak's centre line, scaled so that `r` is 1 at the rim; a still
// flake has a line of zero length, which the `span` tests keep from dividing by zero.
// `gl_PointCoord` runs downwards, which is why `point` negated the streak's y. `head` is 0.15 at
// the tail, about 0.45 in the middle and 1 in front. With `soft` 0 the flake is solid out to `r`
// 0.6; with 1 it fades from its centre.
constexpr const char* flakeFragmentSource = R"(
layout(location = 0) out vec4 colour;

void main() {
    vec2 p = gl_PointCoord - 0.5;
    vec2 halfStreak = sprite.streak / 2.0;
    float span = dot(halfStreak, halfStreak);
    float along = span > 0.0 ? clamp(dot(p, halfStreak) / span, -1.0, 1.0) : 0.0;
    vec2 d = p - halfStreak * along;
    float r = length(d) * 2.0 / max(sprite.radius, 0.001);
    float shading = 0.0;
    if (sprite.lump > 0.0) { // a ragged lump rather than a flake
        float angle = (d.x == 0.0 && d.y == 0.0) ? 0.0 : atan(d.y, d.x);
        r /= 1.0 + 0.14 * sin(3.0 * angle + sprite.lump * 40.0) + 0.08 * sin(5.0 * angle + sprite.lump * 21.0);
        shading = clamp(dot(d * 2.0 / max(sprite.radius, 0.001), vec2(0.45, 0.6)), 0.0, 1.0) * 0.4;
    }
    // The leading end of a streak is brighter.
    float head = span > 0.0 ? 0.15 + 0.85 * pow(along / 2.0 + 0.5, 1.5) : 1.0;
    float a = (1.0 - smoothstep(mix(0.6, 0.0, sprite.soft), 1.0, r)) * sprite.alpha * head;
    if (a < 0.002)
        discard;
    vec3 tint = mix(vec3(0.965, 0.975, 0.995), vec3(0.62, 0.67, 0.77),
                    clamp(smoothstep(0.35, 1.0, r) * 0.65 + shading, 0.0, 1.0));
    colour = vec4(tint * a, a);
}
)";

// A drift record in data: origin (2), column width, column count, bottom, top, occluder
// count, shown, first column float, first occluder float. The vertex shader reads it once per
// corner and hands it on unchanged.
constexpr const char* driftData = R"(
uniform samplerBuffer data;

float datum(int index) {
    return texelFetch(data, index).r;
}
)";

// Only `local` is interpolated across the quad. The rest is equal at all corners and stays flat,
// which GLSL requires of the integers in any case. The text starts after the `out` or `in` that is
// joined before it, so both stages get the same block, as linking needs.
constexpr const char* driftFields = R"( DriftOut {
    vec2 local;
    flat vec2 origin;
    flat float columnWidth;
    flat int count;
    flat int occluders;
    flat float shown;
    flat int columns;
    flat int occluderStart;
} drift;
)";

// A piece holds a drift number and then its minimum x and y and maximum x and y in scene
// coordinates; drift 3 has its record at float 30, so the drift records must start at float 0.
// Adding 0.5 before `int` rounds, so an index stored slightly low is not cut to the one before.
// Vertices 0 to 3 give the corners (0,0), (1,0), (0,1) and (1,1). A piece that misses its drift
// has `high` below `low`, and `max(high, low)` shrinks it to no area instead of turning it inside
// out.
constexpr const char* driftVertexMain = R"(
const int recordFloats = 10;
const int pieceFloats = 5;

// One instance per piece: a drift's quad cut to the piece's rectangle.
void main() {
    int piece = int(pieces + 0.5) + gl_InstanceID * pieceFloats;
    int at = int(datum(piece) + 0.5) * recordFloats;
    drift.origin = vec2(datum(at), datum(at + 1));
    drift.columnWidth = datum(at + 2);
    drift.count = int(datum(at + 3) + 0.5);
    float bottom = datum(at + 4);
    float top = datum(at + 5);
    drift.occluders = int(datum(at + 6) + 0.5);
    drift.shown = datum(at + 7);
    drift.columns = int(datum(at + 8) + 0.5);
    drift.occluderStart = int(datum(at + 9) + 0.5);

    vec2 low = max(vec2(0.0, bottom), vec2(datum(piece + 1), datum(piece + 2)) - drift.origin);
    vec2 high = min(vec2(float(drift.count) * drift.columnWidth, top),
                    vec2(datum(piece + 3), datum(piece + 4)) - drift.origin);
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    drift.local = mix(low, max(high, low), corner);
    gl_Position = vec4((drift.local + drift.origin) / sceneSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One instance per rectangle (pixels, origin at the bottom left) to make transparent again.
constexpr const char* eraseVertexMain = R"(
void main() {
    int at = int(erasures + 0.5) + gl_InstanceID * 4;
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vec2 pixel = mix(vec2(datum(at), datum(at + 1)), vec2(datum(at + 2), datum(at + 3)), corner);
    gl_Position = vec4(pixel / (sceneSize * scale) * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Zero in all four channels erases only when it replaces the pixel; under ordinary premultiplied
// blending it would leave the old colour as it was.
constexpr const char* eraseFragmentMain = R"(
layout(location = 0) out vec4 colour;

void main() {
    colour = vec4(0.0);
}
)";

// Takes a point sprite away again; an unseen one drew nothing, so it touches nothing. (Leaving
// it out in the vertex program instead would send every point through the clipper.)
constexpr const char* erasePointFragmentMain = R"(
layout(location = 0) out vec4 colour;

void main() {
    if (sprite.alpha <= 0.0)
        discard;
    colour = vec4(0.0);
}
)";

// The bed heights lie directly after the `count` surface heights, hence the second start at
// `columns + count`. Columns are sampled at their centres: with a width of 4, x = 12 gives f =
// 2.5, halfway between columns 2 and 3. `coverage` softens the surface and bed over one pixel and
// fades snow thinner than 0.75 points, so 0.3 points of snow gets 0.4. The slope is taken across 4
// points, hence the factor 0.25. Only the sparkles depend on `time`, so drifts that lie still
// change there alone.
constexpr const char* driftFragmentMain = R"(
layout(location = 0) out vec4 colour;

float hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

// The column list starting at `first`, sampled at local x between column centres.
float sampleAt(int first, float x) {
    float f = x / drift.columnWidth - 0.5;
    int i = clamp(int(floor(f)), 0, drift.count - 1);
    int j = min(i + 1, drift.count - 1);
    return mix(datum(first + i), datum(first + j), clamp(f - floor(f), 0.0, 1.0));
}

void main() {
    vec2 local = drift.local;
    // Snow behind a window that covers the drift is not drawn.
    vec2 world = local + drift.origin;
    for (int k = 0; k < drift.occluders; ++k) {
        int at = drift.occluderStart + 4 * k;
        if (world.x >= datum(at) && world.y >= datum(at + 1) && world.x < datum(at + 2) && world.y < datum(at + 3))
            discard;
    }
    float surface = sampleAt(drift.columns, local.x);
    float bed = sampleAt(drift.columns + drift.count, local.x);
    float depth = surface - local.y;
    float coverage = clamp(depth * scale + 0.5, 0.0, 1.0) * clamp((local.y - bed) * scale + 0.5, 0.0, 1.0)
        * clamp((surface - bed) / 0.75, 0.0, 1.0);
    if (coverage <= 0.0)
        discard;
    float slope = (sampleAt(drift.columns, local.x + 2.0) - sampleAt(drift.columns, local.x - 2.0)) * 0.25;
    float light = dot(normalize(vec2(-slope, 1.0)), normalize(vec2(-0.5, 1.0)));
    float shade = (1.0 - exp(-depth / 30.0)) * 0.32 + (1.0 - light) * 0.6 * exp(-depth / 5.0);
    vec3 tint = mix(vec3(0.925, 0.94, 0.965), vec3(0.72, 0.78, 0.88), clamp(shade, 0.0, 1.0));
    tint = mix(tint, vec3(0.975, 0.982, 0.995), exp(-depth * 0.9) * 0.6); // a bright crust
    // Pixel position with the origin at the top left, as the grain and sparkles are laid out.
    vec2 pixel = vec2(gl_FragCoord.x, sceneSize.y * scale - gl_FragCoord.y);
    tint += (hash(floor(pixel)) - 0.5) * 0.02; // fine grain
    float seed = hash(floor(pixel * 0.5) + 31.7);
    if (seed > 0.992) { // rare sparkles near the surface
        float twinkle = pow(clamp(sin(time * (0.6 + seed * 1.8) + seed * 90.0), 0.0, 1.0), 28.0);
        tint = mix(tint, vec3(1.0), twinkle * exp(-depth / 7.0));
    }
    colour = vec4(tint * coverage, coverage) * drift.shown;
}
)";

// Writes the C++ constant into the shader text, so `streakExposure` remains the one place to
// change it. It must be joined before `point`, which uses the name.
QByteArray exposure()
{
    return "const float exposure = " + QByteArray::number(SnowShaderSources::streakExposure) + ";\n";
}

// Appends the parts with nothing between them, so each must bring its own spaces and line ends.
// That is why the field blocks begin with a space: "out" and " SpriteOut {" become "out SpriteOut
// {".
QByteArray joined(std::initializer_list<const char*> parts)
{
    QByteArray text;
    for (const char* part : parts)
        text += part;
    return text;
}

} // namespace

SnowShaderSources SnowShaderSources::standard()
{
    // The entries fill the struct's members by position, and all have the same type, so a swapped
    // pair would still compile. The pointers from `exposure().constData()` stay valid because the
    // temporary arrays live until the whole expression ends.
    return {
        joined({snowHeader, "out", spriteFields, exposure().constData(), point, flakeMain}),
        joined({snowHeader, "out", spriteFields, exposure().constData(), point, fallingMain}),
        joined({snowHeader, "in", spriteFields, flakeFragmentSource}),
        joined({snowHeader, driftData, "out", driftFields, driftVertexMain}),
        joined({snowHeader, driftData, "in", driftFields, driftFragmentMain}),
        joined({snowHeader, driftData, eraseVertexMain}),
        joined({snowHeader, eraseFragmentMain}),
        joined({snowHeader, "in", spriteFields, erasePointFragmentMain}),
    };
}

} // namespace nivola::weather
