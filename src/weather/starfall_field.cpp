#include "weather/starfall_field.h"

#include "weather/layer.h"

#include <QRectF>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace nivola::weather {

namespace {

constexpr double starsPerSquarePoint = 28 / 1e6;
// The first meteor comes this long after the field is made.
constexpr float firstMeteorLow = 0.5F;
constexpr float firstMeteorHigh = 2.0F;
// Gaps between meteors (before share and slow): now and then a quick follower.
constexpr float quickFollowerChance = 0.18F;
constexpr float quickGapLow = 0.3F;
constexpr float quickGapHigh = 0.8F;
constexpr float gapLow = 1.8F;
constexpr float gapHigh = 4.5F;
// Below this share meteors come no less often.
constexpr float leastMeteorShare = 0.5F;
// Half the stars white, a quarter warm, a quarter cool blue.
constexpr std::array<float, 4> starHues{0, 0, 0.5F, 1};
// New stars start this far above the top edge.
constexpr float newStarAboveLow = 5;
constexpr float newStarAboveHigh = 40;
// The wind carries a star falling this fast (times slow) as fast as it blows.
constexpr float windFall = 40;
// The pointer pushes stars within this reach while moving faster than pushSpeed.
constexpr float pushReach = 90;
constexpr float pushSpeed = 20;
constexpr float pushSpin = 3;
// A star rests this far (times its size) above the ledge it landed on...
constexpr float restLift = 0.35F;
// ...for this long, the last second fading.
constexpr float restLow = 3 + 1;
constexpr float restHigh = 8 + 1;
// Stars wrap around sideways this far beyond the edges and end below bottomLimit.
constexpr float starWrapMargin = 40;
constexpr float bottomLimit = -10;
// Falling stars dim over the lowest points of the screen.
constexpr float fadeHeight = 60;

} // namespace

StarfallField::StarfallField(bool reduceMotion, float width, float height, Random random)
    : m_width(width)
    , m_height(height)
    , m_random(random)
    , m_radiant(m_random.unit() < 0.5F ? rightRadiant : leftRadiant)
    , m_slow(reduceMotion ? 0.5F : 1)
{
    m_nextMeteor = m_random.uniform(firstMeteorLow, firstMeteorHigh);
    const int wanted = wantedStars();
    m_stars.reserve(std::size_t(wanted));
    for (int i = 0; i < wanted; ++i)
        makeStar(m_random.uniform(0, height));
}

int StarfallField::wantedStars() const
{
    return int(double(m_share) * starsPerSquarePoint * double(m_width) * double(m_height));
}

const StarfallField::Ledge* StarfallField::ledge(std::uint32_t id) const
{
    for (const Ledge& ledge : m_ledges) {
        if (ledge.id == id)
            return &ledge;
    }
    return nullptr;
}

void StarfallField::makeStar(float y)
{
    const float depth = std::pow(m_random.unit(), 1.4F);
    Star star;
    star.position = {m_random.uniform(0, m_width), y};
    star.fall = (14 + 26 * depth) * m_slow;
    star.size = 3 + 5 * depth;
    star.angle = m_random.uniform(0, std::numbers::pi_v<float> / 2);
    star.spin = m_random.uniform(-0.4F, 0.4F) * m_slow;
    star.twinkle = m_random.uniform(0, 2 * std::numbers::pi_v<float>);
    star.twinkleRate = m_random.uniform(1.5F, 4);
    star.alpha = 0.45F + 0.5F * depth;
    star.hue = starHues[std::size_t(m_random.below(int(starHues.size())))];
    m_stars.push_back(star);
}

void StarfallField::update(std::optional<Vec2> cursor, float dt)
{
    if (dt <= 0)
        return;
    m_clock += dt;
    m_blow.step(dt, m_clock);
    std::optional<Vec2> pointerVelocity;
    if (cursor && m_cursor)
        pointerVelocity = (*cursor - *m_cursor) / dt;
    m_cursor = cursor;

    if (m_clock >= m_nextMeteor) {
        launchMeteor();
        const float gap = m_random.unit() < quickFollowerChance ? m_random.uniform(quickGapLow, quickGapHigh)
                                                                : m_random.uniform(gapLow, gapHigh);
        m_nextMeteor = m_clock + double(gap / (std::max(leastMeteorShare, m_share) * m_slow));
    }
    stepMeteors(dt);
    stepStars(cursor, pointerVelocity, dt);
    stepSparks(dt);
}

void StarfallField::stepStars(std::optional<Vec2> cursor, std::optional<Vec2> velocity, float dt)
{
    const float ease = std::min(1.5F * dt, 1.0F);
    std::optional<Vec2> push;
    if (cursor && velocity && length(*velocity) > pushSpeed)
        push = velocity;
    int falling = 0;
    for (std::size_t i = m_stars.size(); i-- > 0;) {
        Star& star = m_stars[i];
        const float twinkle = star.twinkle + star.twinkleRate * dt;
        bool keep = true;
        if (star.rest) {
            keep = star.rest->until > m_clock;
            if (const Ledge* under = keep ? ledge(star.rest->on) : nullptr)
                star.position = {under->frame.minX + star.rest->along, under->frame.maxY + restLift * star.size};
            // A resting star twinkles at twice its rate.
            star.twinkle = twinkle + star.twinkleRate * dt;
        } else {
            keep = moveStar(star, twinkle, cursor, push, dt, ease);
            falling += keep && !star.rest ? 1 : 0;
        }
        if (!keep) {
            star = m_stars.back();
            m_stars.pop_back();
        }
    }
    const int missing = std::min(wantedStars() - falling, mostNewStars);
    for (int i = 0; i < missing; ++i)
        makeStar(m_height + m_random.uniform(newStarAboveLow, newStarAboveHigh));
}

bool StarfallField::moveStar(
    Star& star, float twinkle, std::optional<Vec2> cursor, std::optional<Vec2> push, float dt, float ease)
{
    // Stars that fall faster are carried further by the wind.
    const Vec2 target{m_blow.speed * star.fall / (windFall * m_slow) + 6 * std::sin(0.3F * twinkle), -star.fall};
    Vec2 velocity = star.velocity + (target - star.velocity) * ease;
    float spin = star.spin;
    if (push) {
        const float distance = length(star.position - *cursor);
        if (distance < pushReach) {
            const float f = 1 - distance / pushReach;
            velocity += *push * (f * 2 * dt);
            spin += m_random.uniform(-pushSpin, pushSpin) * f * dt;
        }
    }
    const float angle = star.angle + star.spin * dt;
    Vec2 next = star.position + velocity * dt;

    if (velocity.y < 0) {
        if (const std::optional<Vec2> hit = findLanding(star.position, next)) {
            landStar(star, *hit, twinkle);
            return true;
        }
    }
    if (next.x < -starWrapMargin)
        next.x += m_width + 2 * starWrapMargin;
    else if (next.x > m_width + starWrapMargin)
        next.x -= m_width + 2 * starWrapMargin;
    if (next.y < bottomLimit)
        return false;
    star.position = next;
    star.velocity = velocity;
    star.angle = angle;
    star.spin = spin;
    star.twinkle = twinkle;
    return true;
}

void StarfallField::landStar(Star& star, Vec2 hit, float twinkle)
{
    Rest rest;
    for (const Ledge& ledge : m_ledges) {
        if (std::abs(ledge.frame.maxY - hit.y) <= 0.5F && ledge.frame.minX <= hit.x && hit.x <= ledge.frame.maxX) {
            rest.on = ledge.id;
            rest.along = hit.x - ledge.frame.minX;
            break;
        }
    }
    rest.until = m_clock + double(m_random.uniform(restLow, restHigh));
    star.rest = rest;
    star.position = {hit.x, hit.y + restLift * star.size};
    star.twinkle = twinkle;
}

void StarfallField::setLedges(const std::vector<SnowLedge>& ledges)
{
    // The list keeps its entries (and their blockers' room) from one hand-over to the next.
    std::size_t count = 0;
    for (const SnowLedge& given : ledges) {
        const auto end = m_ledges.begin() + std::ptrdiff_t(count);
        auto slot = std::find_if(m_ledges.begin(), end, [&](const Ledge& ledge) { return ledge.id == given.id; });
        if (slot == end) {
            if (count == m_ledges.size())
                m_ledges.emplace_back();
            slot = m_ledges.begin() + std::ptrdiff_t(count++);
        }
        const QRectF& frame = given.frame;
        slot->id = given.id;
        // y up: the rectangle's y() is its lowest edge.
        slot->frame
            = {float(frame.x()), float(frame.y()), float(frame.x() + frame.width()), float(frame.y() + frame.height())};
        slot->cornerRadius = float(given.cornerRadius);
        slot->blockers.assign(given.blockers.begin(), given.blockers.end());
    }
    m_ledges.resize(count);
    m_byTop.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        m_byTop[i] = {m_ledges[i].frame.maxY, std::uint32_t(i)};
    std::sort(m_byTop.begin(), m_byTop.end(),
        [](ByTop a, ByTop b) { return a.top > b.top || (a.top == b.top && a.index < b.index); });
    for (Star& star : m_stars) {
        if (star.rest && star.rest->on != groundId && !ledge(star.rest->on))
            star.rest.reset();
    }
}

void StarfallField::writeStars(starfallGpu::Star* destination) const
{
    for (const Star& star : m_stars) {
        const float wave = 0.5F * std::sin(star.twinkle) + 0.5F;
        const float twinkle = wave * wave * wave * 0.45F + 0.55F;
        float fade = 0;
        if (!star.rest) {
            fade = std::clamp(star.position.y / fadeHeight, 0.0F, 1.0F);
        } else {
            fade = float(std::clamp(star.rest->until - m_clock, 0.0, 1.0));
            // Hidden while a window in front of its ledge covers it.
            if (const Ledge* under = ledge(star.rest->on)) {
                for (const Bounds& blocker : under->blockers)
                    fade = blocker.contains(star.position.x, star.position.y) ? 0 : fade;
            }
        }
        *destination++
            = {star.position, star.size * (0.8F + 0.3F * twinkle), star.angle, star.alpha * twinkle * fade, star.hue};
    }
    for (const Spark& spark : m_sparks) {
        const float t = spark.age / spark.life;
        if (spark.flash)
            *destination++ = {spark.position, spark.size * (0.6F + 0.8F * t), 0.4F, (1 - t) * (1 - t), spark.hue};
        else
            *destination++ = {spark.position, spark.size, 0, 0.85F * (1 - t), spark.hue};
    }
}

} // namespace nivola::weather
