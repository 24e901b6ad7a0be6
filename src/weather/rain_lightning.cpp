// The lightning of the rain: natural strikes and sheet flashes, the directed strike, and the
// scorch marks and smoke it leaves.

#include "weather/layer.h"
#include "weather/paint_math.h"
#include "weather/rain_field.h"

#include <algorithm>
#include <cmath>

namespace nivola::weather {

namespace {

constexpr float boltStrength = 0.11F;
constexpr float sheetStrength = 0.06F;
constexpr float reducedBoltStrength = 0.03F;
constexpr float reducedSheetStrength = 0.02F;
// With the decay below, a last pulse has faded to under half a percent by then, so removing the
// strike causes no visible jump.
constexpr float afterglow = 0.5F; // a strike lasts this long after its last pulse
constexpr float pulseDecay = 11;
constexpr float laterPulse = 0.75F; // weight of every pulse after the first
constexpr double directedQuiet = 4; // no natural lightning this soon after a directed strike
constexpr int mostSparks = 18;
constexpr int mostPuffs = 9;
constexpr float puffSpacing = 1.1F; // the puffs leave over this long
// Longer than the puffs need: the ninth is due at about 0.98 s, so a scorch has emitted them all
// before it goes.
constexpr float scorchLife = 1.8F;
constexpr float boltStartAbove = 10; // bolts start this far above the screen
constexpr float sparkFloorDepth = 40;

// `v` turned by `angle` radians.
Vec2 rotated(Vec2 v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// `v` made one point long; straight down when it has no length.
Vec2 unit(Vec2 v)
{
    const float l = length(v);
    return l > 0 ? v / l : Vec2{0, -1};
}

} // namespace

// Adds up the exponential decay of the pulses begun so far, so a flare rides on what is left of
// the one before. With pulses at 0 and 0.1 and age 0.1, the sum is 0.33 + 0.75 = 1.08, which the
// clamp turns into 1.
float RainField::pulseLevel(const Strike& strike)
{
    float level = 0;
    for (std::size_t k = 0; k < strike.pulses.size(); ++k) {
        const float t = strike.pulses[k];
        // A pulse still to come must be skipped: its negative elapsed time would make the
        // exponential exceed 1.
        if (t <= strike.age)
            level += (k == 0 ? 1 : laterPulse) * std::exp(-pulseDecay * (strike.age - t));
    }
    return std::min(1.0F, level);
}

// Takes the maximum rather than the sum, so overlapping strikes never flash brighter than the
// strongest one; without strikes it is 0.
float RainField::flashLevel() const
{
    float level = 0;
    for (const Strike& strike : m_strikes)
        level = std::max(level, strike.strength * pulseLevel(strike));
    return level;
}

// Ages and expires the old strikes before starting a new one, so a natural strike enters its first
// frame at age 0.
void RainField::stepStrikes(float dt)
{
    for (Strike& strike : m_strikes)
        strike.age += dt;
    std::erase_if(m_strikes, [](const Strike& strike) {
        const float last = strike.pulses.empty() ? 0 : strike.pulses.back();
        return strike.age > last + afterglow;
    });
    if (m_lightning && m_clock >= m_nextStrike) {
        // While lightning is off this time stays put, so switching it on after the time has passed
        // brings a strike on the next step.
        m_nextStrike = m_clock + double(m_random.uniform(8, 26));
        strikeAtRandom();
        // One strike in four is followed closely by another, which replaces the long wait just
        // set.
        if (m_random.unit() < 0.25F)
            m_nextStrike = m_clock + double(m_random.uniform(0.8F, 1.8F));
    }
}

// The times must ascend, because stepStrikes() takes the last entry as the end of the strike.
// Under reduced motion there is a single flare and no flicker.
std::vector<float> RainField::naturalPulses()
{
    if (m_reduceMotion)
        return {0};
    if (m_random.unit() < 0.6F)
        return {0, m_random.uniform(0.08F, 0.14F), m_random.uniform(0.22F, 0.34F)};
    return {0, m_random.uniform(0.1F, 0.2F)};
}

void RainField::strikeAtRandom()
{
    std::vector<float> pulses = naturalPulses();
    // Three in four natural strikes are bolts. The search gets no pointer, so a natural bolt ends
    // on a ledge or the ground.
    if (m_random.unit() < 0.75F) {
        const float x0 = m_random.uniform(0.1F * m_width, 0.9F * m_width);
        const float dx = m_random.uniform(-220, 220);
        // The search line ends below the ground's top, so it always meets something.
        const std::optional<Hit> hit = findHit({x0, m_height}, {x0 + dx, -1}, std::nullopt);
        makeBolt(pulses, {x0, m_height + boltStartAbove}, hit ? hit->point : Vec2{x0 + dx, 3});
        return;
    }
    // A sheet flash only lights the sky: it skips makeBolt() and so has no sparks or ripple.
    m_strikes.push_back({{}, std::move(pulses), m_reduceMotion ? reducedSheetStrength : sheetStrength, 0});
}

void RainField::strike(Vec2 point, float size)
{
    // The bolt leans by up to 160 points, but its start is kept within the screen's width.
    const float x0 = std::min(std::max(0.0F, point.x + m_random.uniform(-160, 160)), m_width);
    std::vector<float> pulses{0};
    if (!m_reduceMotion)
        pulses.push_back(m_random.uniform(0.08F, 0.14F));
    makeBolt(pulses, {x0, m_height + boltStartAbove}, point);
    m_scorches.push_back({point, size, makeCracks(point, size), 0, 0});
    // Only ever postpones the natural strike: at clock 100, one due at 101 moves to 104, while one
    // due at 110 stays.
    m_nextStrike = std::max(m_nextStrike, m_clock + directedQuiet);
}

void RainField::makeBolt(const std::vector<float>& pulses, Vec2 start, Vec2 end)
{
    Strike strike;
    const std::vector<Vec2> channel = jaggedLine(6, start, end, 0.2F);
    const auto points = float(channel.size());
    // Room for the channel and up to four branches of 16 segments each.
    strike.segments.reserve(64 + 16 * 4);
    for (std::size_t i = 0; i + 1 < channel.size(); ++i)
        strike.segments.push_back({channel[i], channel[i + 1], 2.4F - float(i) / points, 1});
    const int branches = 2 + m_random.below(3);
    for (int b = 0; b < branches; ++b) {
        // For 65 points the bound is 45 - 1 = 44, so j runs from 1 to 44: no branch leaves the
        // very start or the lowest part, and channel[j + 1] always exists.
        const std::size_t j = 1 + std::size_t(m_random.below(int(7 * channel.size() / 10) - 1));
        const Vec2 way = unit(channel[j + 1] - channel[j]);
        const float angle = m_random.uniform(0.35F, 0.9F);
        const Vec2 turned = rotated(way, m_random.below(2) == 0 ? angle : -angle);
        const float reach = m_random.uniform(70, 240);
        const std::vector<Vec2> branch = jaggedLine(4, channel[j], channel[j] + turned * reach, 0.25F);
        const auto branchPoints = float(branch.size());
        for (std::size_t k = 0; k + 1 < branch.size(); ++k) {
            const float f = float(k) / branchPoints;
            // Branches start thinner and fainter than the channel and fade along their length, to
            // about 0.67 wide and 0.2 alpha.
            strike.segments.push_back({branch[k], branch[k + 1], 1.2F - 0.6F * f, 0.55F - 0.4F * f});
        }
    }
    strike.pulses = pulses;
    strike.strength = m_reduceMotion ? reducedBoltStrength : boltStrength;
    m_strikes.push_back(std::move(strike));
    impact(end);
}

// Each pass puts a displaced midpoint into every segment. The shift scales with the segment's
// length, so later passes add finer detail: at roughness 0.2, a 100-point segment bends by at most
// 20. Both ends stay exact, which keeps bolts on their target and branches attached.
std::vector<Vec2> RainField::jaggedLine(int halvings, Vec2 a, Vec2 b, float roughness)
{
    const std::size_t count = (std::size_t(1) << halvings) + 1;
    std::vector<Vec2> points;
    std::vector<Vec2> next;
    points.reserve(count);
    next.reserve(count);
    points.push_back(a);
    points.push_back(b);
    for (int h = 0; h < halvings; ++h) {
        next.clear();
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const Vec2 p = points[i];
            const Vec2 q = points[i + 1];
            // The unit normal times the distance is the perpendicular itself.
            const Vec2 across{-(q - p).y, (q - p).x};
            next.push_back(p);
            next.push_back((p + q) * 0.5F + across * (m_random.uniform(-1, 1) * roughness));
        }
        // The loop adds only the first point of each pair, so the end has to be appended here.
        next.push_back(b);
        std::swap(points, next);
    }
    return points;
}

void RainField::impact(Vec2 point)
{
    // Sparks share the droplets' limit: with 2490 droplets only 10 are added, and at or over the
    // limit the loop does not run.
    const int n = std::min(mostSparks, mostDroplets - int(m_droplets.size()));
    for (int i = 0; i < n; ++i) {
        Droplet spark;
        spark.position = point + Vec2{0, 1};
        // Staying 0.2 radians clear of both horizontals sends every spark upward.
        const float a = m_random.uniform(0.2F, pi - 0.2F);
        const float u = m_random.uniform(150, 480);
        spark.velocity = Vec2{std::cos(a), std::sin(a)} * (u * m_slow);
        spark.width = m_random.uniform(1.0F, 1.8F);
        spark.alpha = 0.9F;
        // Lets sparks fall 40 points past the struck height before they are gone.
        spark.floor = point.y - sparkFloorDepth;
        spark.glow = 1;
        m_droplets.push_back(spark);
    }
    addRipple({point, 26, 0.6F, 0.6F, 0});
}

std::vector<RainField::Crack> RainField::makeCracks(Vec2 center, float size)
{
    std::vector<Crack> cracks;
    const int n = 4 + m_random.below(3);
    for (int i = 0; i < n; ++i) {
        // The jitter is at most 0.3 of the even spacing, so neighbours stay at least 0.4 of it
        // apart: with five cracks, 72 degrees apart, the gap is never under about 29.
        const float a = 2 * pi * (float(i) + m_random.uniform(-0.3F, 0.3F)) / float(n);
        const Vec2 end = center + Vec2{std::cos(a), std::sin(a)} * (size * m_random.uniform(0.3F, 0.48F));
        const std::vector<Vec2> points = jaggedLine(3, center, end, 0.22F);
        for (std::size_t k = 0; k + 1 < points.size(); ++k)
            cracks.push_back({points[k], points[k + 1], 1.8F - 1.1F * float(k) / float(points.size())});
        if (m_random.below(2) == 0)
            continue;
        // Three halvings made nine points, so index 4 is the crack's middle; changing the halvings
        // above means changing this index too.
        const Vec2 middle = points[4];
        const float turn = m_random.uniform(0.5F, 0.9F);
        const float side = a + (m_random.below(2) == 0 ? turn : -turn);
        const Vec2 sideEnd = middle + Vec2{std::cos(side), std::sin(side)} * (size * m_random.uniform(0.1F, 0.2F));
        const std::vector<Vec2> sidePoints = jaggedLine(2, middle, sideEnd, 0.25F);
        for (std::size_t k = 0; k + 1 < sidePoints.size(); ++k)
            cracks.push_back({sidePoints[k], sidePoints[k + 1], 0.9F});
    }
    return cracks;
}

// Emits puffs before dropping old scorches, so even a frame longer than a scorch's life releases
// all its smoke. The puffs are kept in their own list and outlive the scorch.
void RainField::stepScorches(float dt)
{
    for (Scorch& scorch : m_scorches) {
        scorch.age += dt;
        // Every puff that is due leaves now, however long the frame was.
        const int due = int(std::min(float(mostPuffs), std::floor(scorch.age / puffSpacing * mostPuffs) + 1));
        for (; scorch.puffs < due; ++scorch.puffs)
            emitPuff(scorch);
    }
    std::erase_if(m_scorches, [](const Scorch& scorch) { return scorch.age > scorchLife; });
    // Runs backward because removal moves the last puff into the gap: that puff has already been
    // stepped and must not move twice.
    for (std::size_t i = m_puffs.size(); i-- > 0;) {
        Puff& puff = m_puffs[i];
        puff.age += dt;
        puff.position += puff.velocity * dt;
        // Slows the rise only. The cap keeps the factor from going negative, so a frame of 2 s
        // stops the puff instead of sending it down.
        puff.velocity.y *= 1 - std::min(1.0F, 0.6F * dt);
        if (puff.age > puff.life) {
            puff = m_puffs.back();
            m_puffs.pop_back();
        }
    }
}

// Offset, width and growth scale with the scorch, so larger marks smoke more broadly.
void RainField::emitPuff(const Scorch& scorch)
{
    Puff puff;
    const float offsetX = m_random.uniform(-0.2F, 0.2F);
    const float offsetY = m_random.uniform(-0.1F, 0.2F);
    puff.position = scorch.center + Vec2{offsetX, offsetY} * scorch.size;
    const float sideways = m_random.uniform(-12, 12);
    // The wind is sampled once, at emission; later gusts do not bend a puff already in the air.
    puff.velocity = {sideways + 0.08F * windX(), m_random.uniform(35, 65) * m_slow};
    puff.width = m_random.uniform(0.3F, 0.45F) * scorch.size;
    puff.grow = m_random.uniform(0.4F, 0.7F) * scorch.size;
    puff.life = m_random.uniform(1.1F, 1.6F);
    m_puffs.push_back(puff);
}

} // namespace nivola::weather
