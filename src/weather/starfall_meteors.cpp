// StarfallField's meteors, the landing search they share with the stars, bursts and sparks.

#include "weather/layer.h"
#include "weather/starfall_field.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nivola::weather {

namespace {

// A launch is aimed with this chance; the other six in ten fly freely near the radiant.
constexpr float aimedChance = 0.4F;
constexpr float freeSpread = 0.22F; // radians either side of the radiant
// Aimed meteors fly steeper, on the radiant's side.
constexpr float aimedRight = -0.99F;
constexpr float aimedLeft = -2.15F;
constexpr float aimedSpread = 0.15F;
// Aimed meteors reach their target after this part of their life.
constexpr float aimedReach = 0.65F;
// Window tops narrower than this are never aimed at; aims keep this far from their ends.
constexpr float leastAimedWidth = 120;
// Twice this margin must stay below leastAimedWidth, or the random range in aimMeteor would turn
// inside out. A top 130 wide leaves 70 to choose from.
constexpr float aimMargin = 30;
constexpr float freeBrightChance = 0.15F;
constexpr float aimedBrightChance = 0.35F;
constexpr float pinkChance = 0.5F;
// A struck meteor shrinks away in this long.
constexpr float strikeTime = 0.16F;
// Bright meteors shed a pair of sparks this often.
constexpr float shedInterval = 0.02F;
constexpr float trailSparkGravity = 60;
constexpr float endFlashLife = 0.7F;
constexpr float endFlashSize = 22;
constexpr float burstFlashLife = 0.45F;
constexpr float burstFlashSize = 24;
constexpr float brightBurstFlashSize = 34;
constexpr int burstSparks = 18;
constexpr int brightBurstSparks = 30;
constexpr float burstFanEdge = 0.15F; // radians kept clear of the horizontal in the upward fan
constexpr float burstGravity = 700;
// A streak grows to its full length in 1/growRate seconds, fades in over fadeIn of its life and
// out after fadeOutFrom.
constexpr float growRate = 6;
constexpr float fadeIn = 0.12F;
constexpr float fadeOutFrom = 0.6F;
// Sparks heavier than this slow down less in the air.
constexpr float heavySpark = 100;

} // namespace

float StarfallField::meteorHue()
{
    // Nothing falls between 0 and 0.5, so a hue is either plainly blue-white or somewhere on the
    // lavender to pink range.
    return m_random.unit() < pinkChance ? m_random.uniform(0.5F, 1.0F) : 0;
}

// Adds one meteor. A free one has no target, but stepMeteors still tests its path, so it too may
// strike a ledge or the ground.
void StarfallField::launchMeteor()
{
    if (m_random.unit() < aimedChance) {
        aimMeteor();
        return;
    }
    // With y up, negative angles point downwards. Around rightRadiant this gives -0.82 to -0.38
    // and around leftRadiant -2.77 to -2.33, so a free meteor always descends.
    const float direction = m_radiant + m_random.uniform(-freeSpread, freeSpread);
    const bool bright = m_random.unit() < freeBrightChance;
    const float speed = m_random.uniform(900, 1700) * m_slow;
    const float life = m_random.uniform(0.5F, 1.0F) * (bright ? 1.3F : 1);
    // The whole distance flown in a life. The start may lie up to 0.3 of it outside the side the
    // meteor comes from: at speed 1000 and life 1, a rightward one starts between x = -300 and
    // three quarters of the width.
    const float reach = speed * life;
    Vec2 head;
    head.x = std::cos(direction) < 0 ? m_random.uniform(0.25F * m_width, m_width + 0.3F * reach)
                                     : m_random.uniform(-0.3F * reach, 0.75F * m_width);
    head.y = m_random.uniform(0.45F * m_height, 1.02F * m_height);
    const float length = m_random.uniform(200, 420) * (bright ? 1.4F : 1);
    const float width = bright ? m_random.uniform(2.2F, 3.0F) : m_random.uniform(1.1F, 2.0F);
    const float brightness = bright ? 1 : m_random.uniform(0.5F, 0.9F);
    const Vec2 velocity = Vec2{std::cos(direction), std::sin(direction)} * speed;
    addMeteor(head, velocity, length, bright, width, brightness, life);
}

// Works backwards from a chosen target. Each wide enough ledge offers one random point, one of the
// offers is drawn, and the start is placed up the flight path from it.
void StarfallField::aimMeteor()
{
    // The bottom of the screen is always a target.
    m_targets.clear();
    // This entry also keeps the list from being empty, so the draw below has at least one target
    // to pick.
    m_targets.push_back({m_random.uniform(0.1F * m_width, 0.9F * m_width), groundY});
    for (const Ledge& ledge : m_ledges) {
        if (ledge.frame.maxX - ledge.frame.minX <= leastAimedWidth)
            continue;
        const Vec2 point{
            m_random.uniform(ledge.frame.minX + aimMargin, ledge.frame.maxX - aimMargin), ledge.frame.maxY};
        // Only the one drawn point is tested, so a partly covered ledge may drop out of this
        // choice and be offered at the next.
        if (std::none_of(ledge.blockers.begin(), ledge.blockers.end(),
                [&](const Bounds& blocker) { return blocker.contains(point.x, point.y); }))
            m_targets.push_back(point);
    }
    const Vec2 target = m_targets[std::size_t(m_random.below(int(m_targets.size())))];

    // Straight down is -pi/2, about -1.57, which separates the two radiants: -2.55 lies below it
    // and takes aimedLeft, -0.6 lies above and takes aimedRight.
    const float direction = (m_radiant < -std::numbers::pi_v<float> / 2 ? aimedLeft : aimedRight)
        + m_random.uniform(-aimedSpread, aimedSpread);
    const float speed = m_random.uniform(1100, 1700) * m_slow;
    const float life = m_random.uniform(0.7F, 1.0F);
    // The start depends on both speed and life: at 1400 points per second and a life of 0.8, the
    // head begins 1400 * 0.8 * 0.65 = 728 points before the target. A higher ledge on the way is
    // struck first.
    const Vec2 velocity = Vec2{std::cos(direction), std::sin(direction)} * speed;
    const bool bright = m_random.unit() < aimedBrightChance;
    const float length = m_random.uniform(200, 380);
    const float width = bright ? m_random.uniform(2.2F, 3.0F) : m_random.uniform(1.5F, 2.2F);
    const float brightness = bright ? 1 : m_random.uniform(0.7F, 0.95F);
    // Unhindered, the head reaches the target after aimedReach of its life.
    addMeteor(target - velocity * (life * aimedReach), velocity, length, bright, width, brightness, life);
}

void StarfallField::addMeteor(
    Vec2 head, Vec2 velocity, float length, bool bright, float width, float brightness, float life)
{
    Meteor meteor;
    meteor.head = head;
    meteor.velocity = velocity;
    meteor.length = length;
    meteor.width = width;
    meteor.brightness = brightness;
    meteor.life = life;
    meteor.bright = bright;
    meteor.hue = meteorHue();
    m_meteors.push_back(meteor);
}

// Runs from the back because a finished meteor is overwritten by the last one, which has already
// been stepped. Each is thus stepped once per call, but the list does not keep its order. Bursts
// and shedding add only to m_sparks, so the reference into m_meteors stays valid.
void StarfallField::stepMeteors(float dt)
{
    for (std::size_t i = m_meteors.size(); i-- > 0;) {
        Meteor& meteor = m_meteors[i];
        meteor.age += dt;
        bool gone = false;
        // A struck meteor no longer moves and its life no longer counts; only the time since the
        // strike removes it.
        if (meteor.hitAt) {
            gone = meteor.age - *meteor.hitAt > strikeTime;
        } else if (const std::optional<Vec2> hit = findLanding(meteor.head, meteor.head + meteor.velocity * dt)) {
            // The head is put on the hit point rather than at the end of the step, so a fast
            // meteor does not sink below the edge.
            meteor.head = *hit;
            meteor.hitAt = meteor.age;
            burst(*hit, meteor.velocity, meteor.bright);
        } else {
            meteor.head += meteor.velocity * dt;
            // The age is stored as it is, so at most one pair is shed per frame: at 60 frames per
            // second that is every second frame. The limit is checked before the pair, so 399
            // sparks can become 401.
            if (meteor.bright && meteor.age - meteor.sparkedAt > shedInterval
                && m_sparks.size() < std::size_t(mostTrailSparks)) {
                meteor.sparkedAt = meteor.age;
                shedSparks(meteor);
            }
            gone = meteor.age >= meteor.life;
            // Only bright meteors that ran out of life get this flash; those that struck had
            // theirs from burst.
            if (gone && meteor.bright)
                m_sparks.push_back({meteor.head, {}, endFlashLife, 0, endFlashSize, 0, 0, true});
        }
        if (gone) {
            meteor = m_meteors.back();
            m_meteors.pop_back();
        }
    }
}

// The meteor must be moving, as its velocity is divided by its length to get the way back along
// the streak.
void StarfallField::shedSparks(const Meteor& meteor)
{
    const Vec2 back = meteor.velocity * (-1 / length(meteor.velocity));
    for (int i = 0; i < 2; ++i) {
        Spark spark;
        spark.position = meteor.head + back * m_random.uniform(0, 20);
        spark.velocity = back * m_random.uniform(20, 80) + Vec2{m_random.uniform(-30, 30), m_random.uniform(-30, 30)};
        spark.life = m_random.uniform(0.3F, 0.7F);
        spark.size = m_random.uniform(2, 3.5F);
        spark.gravity = trailSparkGravity;
        spark.hue = 0.5F;
        m_sparks.push_back(spark);
    }
}

// Finds the highest uncovered top crossed between the two points, else the ground. It relies on
// m_byTop being sorted downwards and indexing m_ledges, as setLedges leaves them.
std::optional<Vec2> StarfallField::findLanding(Vec2 from, Vec2 to) const
{
    // The floor avoids dividing by zero on a level step.
    const float dy = std::max(0.001F, from.y - to.y);
    const float dx = to.x - from.x;
    // The first qualifying top from the highest down is the hit.
    const auto below
        = std::partition_point(m_byTop.begin(), m_byTop.end(), [&](ByTop entry) { return entry.top > from.y; });
    // Tops above the start are already skipped, and the walk ends at the first top below the end
    // point.
    for (auto entry = below; entry != m_byTop.end() && entry->top >= to.y; ++entry) {
        const Ledge& ledge = m_ledges[entry->index];
        const float top = entry->top;
        // Where the path crosses the top: from (100, 210) to (110, 190) with a top at 200, x = 100
        // + 10 * 10 / 20 = 105.
        const float x = from.x + dx * (from.y - top) / dy;
        // Half the corner radius is left out at both ends, so nothing lands on the rounded
        // corners. With radius 10, a frame from 100 to 300 catches between 105 and 295.
        const float inset = 0.5F * ledge.cornerRadius;
        if (x <= ledge.frame.minX + inset || x >= ledge.frame.maxX - inset)
            continue;
        if (std::none_of(ledge.blockers.begin(), ledge.blockers.end(),
                [&](const Bounds& blocker) { return blocker.contains(x, top); }))
            return Vec2{x, top};
    }
    // Tested last, so a ledge crossed in the same step wins. The ground has no ends or blockers.
    if (to.y <= groundY)
        return Vec2{from.x + dx * (from.y - groundY) / dy, groundY};
    return std::nullopt;
}

void StarfallField::burst(Vec2 point, Vec2 velocity, bool bright)
{
    // Counted before the flash, which is added even when the list is full. With 480 sparks
    // present, 500 - 1 - 480 = 19 remain, so a bright burst gets 19 instead of 30.
    const auto before = int(m_sparks.size());
    m_sparks.push_back(
        {{point.x, point.y + 2}, {}, burstFlashLife, 0, bright ? brightBurstFlashSize : burstFlashSize, 0, 0, true});
    // The sparks never take the list past mostBurstSparks.
    const int count = std::max(0, std::min(bright ? brightBurstSparks : burstSparks, mostBurstSparks - 1 - before));
    // The sideways part of the flight direction, from -1 to 1, so sparks drift on the way the
    // meteor was going, less for a steep one.
    const float carryWay = velocity.x / length(velocity);
    for (int i = 0; i < count; ++i) {
        const float angle = m_random.uniform(burstFanEdge, std::numbers::pi_v<float> - burstFanEdge);
        const float speed = m_random.uniform(90, 380) * m_slow;
        const float carry = m_random.uniform(40, 160);
        Spark spark;
        spark.velocity = {carry * carryWay + std::cos(angle) * speed, std::sin(angle) * speed};
        spark.position = {point.x, point.y + 1};
        spark.life = m_random.uniform(0.5F, 1.1F);
        spark.size = m_random.uniform(2.2F, 4.0F);
        spark.gravity = burstGravity;
        spark.hue = m_random.unit() < 0.5F ? 0 : 0.5F;
        m_sparks.push_back(spark);
    }
}

void StarfallField::writeTrails(starfallGpu::Trail* destination) const
{
    for (const Meteor& meteor : m_meteors) {
        const float t = meteor.age / meteor.life;
        // The streak grows over its first sixth of a second, fades in, and fades out late.
        float shown = meteor.length * std::min(1.0F, growRate * meteor.age);
        // At t = 0.06 the first factor gives half light; at t = 0.8 the second gives 1 - 0.2 / 0.4
        // = 0.5.
        float fade = std::min(1.0F, t / fadeIn) * (t > fadeOutFrom ? 1 - (t - fadeOutFrom) / (1 - fadeOutFrom) : 1);
        if (meteor.hitAt) {
            const float h = std::min(1.0F, (meteor.age - *meteor.hitAt) / strikeTime);
            shown *= 1 - h;
            // Replaces the fade by age, so a meteor struck late in life still shows. Halfway
            // through strikeTime the streak has half its length and 0.75 of its light.
            fade = 1 - 0.5F * h;
        }
        const Vec2 way = meteor.velocity / length(meteor.velocity);
        *destination++ = {
            meteor.head, meteor.head - way * shown, meteor.width, std::max(0.0F, fade) * meteor.brightness, meteor.hue};
    }
}

// Sparks ignore ledges and end by age alone. Flashes have neither speed nor gravity, so they stay
// in place.
void StarfallField::stepSparks(float dt)
{
    // The exponential makes the slowing independent of the frame rate. After one second heavy
    // sparks keep about 45% of their speed, light ones about 14%.
    const float heavyDrag = std::exp(-0.8F * dt);
    const float lightDrag = std::exp(-2.0F * dt);
    for (std::size_t i = m_sparks.size(); i-- > 0;) {
        Spark& spark = m_sparks[i];
        spark.velocity *= spark.gravity > heavySpark ? heavyDrag : lightDrag;
        spark.velocity.y -= spark.gravity * dt;
        spark.position += spark.velocity * dt;
        spark.age += dt;
        if (spark.age >= spark.life) {
            spark = m_sparks.back();
            m_sparks.pop_back();
        }
    }
}

} // namespace nivola::weather
