/*
 * Simulates rain in points, with y growing upward from the ground. update() settles the wind, lets
 * the pointer sweep drops along, moves them and resolves what they hit, then ages what the
 * splashes left and tops up the drops last. setLedges() replaces the surfaces rain lands on,
 * carrying their water over by id, and rebuilds the sorted lines and per-row counts that mayHit()
 * and findHit() search. Those tables hold indices into m_ledges, so the two must change together.
 */
#include "weather/rain_field.h"

#include "weather/layer.h"
#include "weather/paint_math.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace nivola::weather {

namespace {

constexpr double dropsPerMillion = 300; // drops per million square points at share 1
constexpr float blowStrength = 3;
// Under reduced motion this scales falling speeds, gusts and splashes, but neither gravity nor the
// blow.
constexpr float reducedSlow = 0.5F;
constexpr int mostNewDrops = 30; // added per frame when topping up
// Drops wrap around and are removed this far beyond the screen's sides and bottom.
constexpr float dropSideMargin = 60;
constexpr float dropBottomMargin = 40;
constexpr float dropGravity = 2200;
constexpr float dripFallLimit = 1300;
constexpr float groundTop = 3;
// The pointer is the upper half of a disc of this radius; its body's middle lies at this offset
// from the hot spot.
constexpr float pointerRadius = 9;
constexpr Vec2 pointerBody{5, -8};
constexpr float rainSweepSpeed = 20;
constexpr float sweepReach = 80;
constexpr float cornerShare = 0.4F; // of a ledge's corner radius where drops fall past its ends
constexpr float fastestFling = 6000;
// Ledges moving between these two speeds, in points per second, throw water off; a faster jump
// throws none.
constexpr float slowestFling = 450;
constexpr float mostSpill = 14;
constexpr float rainbowFadeIn = 0.125F; // per second: 8 s to full
// Per second: 3 s from full to gone.
constexpr float rainbowFadeOut = 1.0F / 3;

} // namespace

RainField::RainField(bool reduceMotion, float width, float height, float share, Random random)
    : m_random(random)
    , m_width(std::isfinite(width) ? std::max(0.0F, width) : 0)
    , m_height(std::isfinite(height) ? std::max(0.0F, height) : 0)
    , m_dropShare(share)
    , m_rainbowCenter(m_random.uniform(0.35F, 0.65F))
    , m_linesBelow(std::size_t(m_height) + 2, 0)
    , m_clock(m_random.uniform(0, 1000))
    , m_slow(reduceMotion ? reducedSlow : 1)
    , m_reduceMotion(reduceMotion)
    , m_blow(blowStrength)
{
    // Set before the first drops, whose sideways speed spawnDrop() takes from it.
    m_wind = windX();
    const int count = targetDrops();
    m_drops.reserve(std::size_t(count) + mostNewDrops);
    for (int i = 0; i < count; ++i)
        spawnDrop(m_random.uniform(0, 1.2F * m_height));
    m_nextStrike = m_clock + double(m_random.uniform(4, 10));
}

// At share 1 a field of 1920 by 1080 gets 300 * 2.0736 = 622 drops. A target that is zero,
// negative or not a number gives none.
int RainField::targetDrops() const
{
    const double target = double(m_dropShare) * dropsPerMillion * double(m_width) * double(m_height) / 1e6;
    return target > 0 ? int(target) : 0;
}

// The sum stays between -152 and 12, so the gusts blow mostly to the left.
float RainField::gust() const
{
    const double c = m_clock;
    return float(45 * std::sin(0.05 * c) - 70 + 25 * std::sin(0.17 * c + 1.3)
        + 12 * std::max(0.0, std::sin(0.11 * c + 2.2)) * std::sin(0.9 * c + 0.4));
}

float RainField::windX() const
{
    return m_blow.speed + gust() * m_slow;
}

void RainField::spawnDrop(float y)
{
    Drop drop;
    float speed = 0;
    // About 3 in 100 drops are wide and fast and never land: they fall past pointer, ledges and
    // ground until they are below the bottom margin.
    if (m_random.unit() < 0.03F) {
        speed = m_random.uniform(1500, 1800);
        drop.width = m_random.uniform(2.2F, 3.0F);
        drop.alpha = 0.16F;
        drop.drift = 1.2F;
        drop.lands = false;
    } else {
        // One value ties speed, width, opacity and drift together, so a faster drop is also wider
        // and clearer. The power favours small values: 0.5 becomes about 0.38. At 0 a drop is 0.7
        // wide and falls at 650 to 770; at 1 it is 1.6 wide and falls at 1300 to 1420.
        const float t = std::pow(m_random.unit(), 1.4F);
        speed = 650 + 650 * t + m_random.uniform(0, 120);
        drop.width = 0.7F + 0.9F * t;
        drop.alpha = 0.16F + 0.36F * t;
        drop.drift = 0.4F + 0.6F * t;
        drop.lands = true;
    }
    const float x = m_random.uniform(-dropSideMargin, m_width + dropSideMargin);
    drop.velocity = {drop.drift * m_wind, -speed * m_slow};
    drop.position = {x, y};
    m_drops.push_back(drop);
}

void RainField::update(std::optional<Vec2> pointer, float dt)
{
    // Written so that a dt that is not a number is refused too; sweepDrops() divides by it.
    if (!(dt > 0))
        return;
    m_clock += double(dt);
    m_blow.step(dt, m_clock);
    m_wind = windX();
    sweepDrops(pointer, dt);
    // Hits are tested against the pointer's body, while the sweep above follows its hot spot.
    stepDrops(pointer ? std::optional<Vec2>(*pointer + pointerBody) : std::nullopt, dt);
    stepDroplets(dt);
    stepRipples(dt);
    stepStrikes(dt);
    stepScorches(dt);
    stepRainbow(dt);
    topUp();
}

void RainField::sweepDrops(std::optional<Vec2> pointer, float dt)
{
    if (pointer && m_cursor) {
        const Vec2 v = (*pointer - *m_cursor) / dt;
        if (length(v) > rainSweepSpeed) {
            for (Drop& drop : m_drops) {
                const Vec2 offset = drop.position - *pointer;
                const float squared = dot(offset, offset);
                // The push is half the pointer's own movement, fading to nothing at the reach.
                // With the pointer moved 10 points, a drop 20 away shifts by 0.75 * 10 * 0.5 =
                // 3.75.
                if (squared < sweepReach * sweepReach)
                    drop.position += (1 - std::sqrt(squared) / sweepReach) * v * 0.5F * dt;
            }
        }
    }
    // Stored even when there is no pointer, so one that comes back has no speed in its first
    // frame.
    m_cursor = pointer;
}

// False when findHit() surely finds nothing: no top lies in the rows the path spans, and it
// neither reaches the ground nor passes the pointer.
inline bool RainField::mayHit(Vec2 from, Vec2 to, std::optional<Vec2> point) const
{
    // Entry r counts the tops in rows below r. The entry after the start's row minus the one at
    // the end's row is thus the number of tops in the rows spanned, both ends included.
    const bool crosses = m_linesBelow[rowOf(from.y) + 1] != m_linesBelow[rowOf(to.y)];
    return crosses | (to.y <= groundTop) | (point && std::abs(to.x - point->x) < pointerRadius);
}

void RainField::stepDrops(std::optional<Vec2> point, float dt)
{
    const float wind = m_wind;
    const float span = m_width + 2 * dropSideMargin;
    const float farRight = m_width + dropSideMargin;
    // Held to 1 so that a long frame reaches the wind's speed without overshooting it.
    const float dripEase = std::min(1.0F, 2 * dt);
    const float ease = std::min(1.0F, 1.5F * dt);
    // First every drop moves, without unpredictable branches; the few that may have met
    // something or fallen out are noted. Then those are dealt with from the last one back, as
    // the removal by swapping with the last drop needs: the random draws come in the same order
    // as if each drop were moved and dealt with in one pass.
    m_candidates.resize(m_drops.size());
    std::size_t candidates = 0;
    for (std::size_t i = 0; i < m_drops.size(); ++i) {
        Drop& drop = m_drops[i];
        if (drop.dripping) {
            drop.velocity.y = std::max(drop.velocity.y - dropGravity * dt, -dripFallLimit * m_slow);
            drop.velocity.x += (0.3F * drop.drift * wind - drop.velocity.x) * dripEase;
        } else {
            drop.velocity.x += (drop.drift * wind - drop.velocity.x) * ease;
        }
        Vec2 old = drop.position;
        drop.position += drop.velocity * dt;
        // The path before a wrap moves with the drop, so that a hit lies on the way it fell.
        if (drop.position.x < -dropSideMargin) {
            drop.position.x += span;
            old.x += span;
        }
        if (drop.position.x > farRight) {
            drop.position.x -= span;
            old.x -= span;
        }
        // Written for every drop, but the count moves on only for a candidate, so the next drop
        // overwrites the others. This filters without a branch, and the slots suffice because
        // there is one per drop.
        m_candidates[candidates] = {old, i};
        candidates
            += std::size_t((drop.lands & mayHit(old, drop.position, point)) | (drop.position.y < -dropBottomMargin));
    }
    // Indices were noted in rising order. Going back, whatever removeDrop() moves into a slot
    // comes from beyond the candidates still waiting, so their indices stay right even when drops
    // are added at the end.
    for (std::size_t k = candidates; k-- > 0;) {
        const std::size_t i = m_candidates[k].drop;
        const Drop& drop = m_drops[i];
        if (drop.lands) {
            if (const std::optional<Hit> hit = findHit(m_candidates[k].from, drop.position, point)) {
                splash(Drop(drop), *hit); // a copy: the splash may add drops
                removeDrop(i);
                continue;
            }
        }
        // Only drops that never land get here, as the others have met the ground first.
        if (drop.position.y < -dropBottomMargin)
            removeDrop(i);
    }
}

// Tries the pointer first, then the ledges from the highest down, and the ground last. It expects
// a path that does not rise, as the drops' downward speeds ensure.
std::optional<RainField::Hit> RainField::findHit(Vec2 from, Vec2 to, std::optional<Vec2> point) const
{
    if (point) {
        const float dx = to.x - point->x;
        if (std::abs(dx) < pointerRadius && point->y <= from.y && to.y <= point->y + pointerRadius) {
            // Height of the disc's edge above the drop's x: 9 over the middle, 7.2 at 5.4 to the
            // side. The test before is only a rough one; the next line checks that the path really
            // crosses this height.
            const float yh = point->y + std::sqrt(pointerRadius * pointerRadius - dx * dx);
            if (yh <= from.y && to.y <= yh)
                return Hit{{to.x, yh}, Hit::Kind::pointer};
        }
    }
    // The lines are sorted highest first, ties in the ledges' order: the first one crossed
    // whose crossing lands is the highest.
    auto line = m_lines.end() - std::ptrdiff_t(m_linesBelow[rowOf(from.y) + 1]);
    // The row count may let in tops that share the start's row but lie above the start itself.
    while (line != m_lines.end() && line->top > from.y)
        ++line;
    // The crossing lies between the ends' x, give or take rounding: a top wholly beside that
    // span is passed without working it out.
    const float slack = 1 + 1e-5F * (std::abs(from.x) + std::abs(to.x));
    const float west = std::min(from.x, to.x) - slack;
    const float east = std::max(from.x, to.x) + slack;
    for (; line != m_lines.end() && to.y <= line->top; ++line) {
        if (east <= line->left || line->right <= west)
            continue;
        // Where the path meets the top's height: from (100, 310) to (104, 290), a top at 305 is
        // met at x = 100 + 4 * 5 / 20 = 101. The lower limit keeps a path that hardly falls from
        // dividing by zero.
        const float x = from.x + (to.x - from.x) * (from.y - line->top) / std::max(0.001F, from.y - to.y);
        if (!(line->left < x && x < line->right))
            continue;
        const std::vector<Bounds>& blockers = m_ledges[line->ledge].blockers;
        // Where a blocker covers the crossing, the drop goes on to the next lower top.
        if (std::any_of(blockers.begin(), blockers.end(), [&](const Bounds& b) { return b.contains(x, line->top); }))
            continue;
        return Hit{{x, line->top}, Hit::Kind::ledge, m_ledges[line->ledge].id};
    }
    if (to.y <= groundTop)
        return Hit{{to.x, groundTop}, Hit::Kind::ground};
    return std::nullopt;
}

void RainField::splash(const Drop& drop, const Hit& hit)
{
    const bool onPointer = hit.kind == Hit::Kind::pointer;
    const float s = std::min(1.3F, length(drop.velocity) / 1300);
    const float e = (0.45F * drop.width + 0.4F) * s;
    // The random part turns the fraction into a chance. A drop 1.6 wide at speed 1300 has e =
    // 1.12, which gives 2.8 off the pointer: 3 droplets four times in five, otherwise 2.
    int n = int(m_random.uniform(0, 1) + e * (onPointer ? 3.5F : 2.5F));
    n = std::min(n, mostDroplets - int(m_droplets.size()));
    const float fan = onPointer ? 0.2F : 0.35F;
    for (int i = 0; i < n; ++i) {
        Droplet droplet;
        droplet.position = hit.point + Vec2{0, 1};
        // An angle between the two sides, always upward; the fan keeps droplets from leaving
        // almost level.
        const float a = m_random.uniform(fan, pi - fan);
        const float k = m_random.uniform(70, 200) * e * m_slow;
        droplet.velocity = {std::cos(a) * k + 0.15F * drop.velocity.x, std::sin(a) * k * 1.1F};
        droplet.width = std::max(0.8F, m_random.uniform(0.7F, 1.1F) * drop.width);
        droplet.alpha = std::min(0.7F, 1.4F * drop.alpha);
        // Droplets vanish just under the surface they sprang from, but fall 30 points past the
        // pointer.
        droplet.floor = hit.point.y - (onPointer ? 30.0F : 2.0F);
        m_droplets.push_back(droplet);
    }
    if (onPointer)
        return;
    // Drops wider than 1 always leave a ripple if there is room, finer ones four times in ten.
    if (int(m_ripples.size()) < mostRipples && (drop.width > 1 || m_random.unit() < 0.4F))
        addRipple({hit.point, 3.5F * drop.width + 3 + m_random.uniform(0, 2), 1.1F * drop.alpha,
            m_random.uniform(0.25F, 0.45F), 0});
    if (hit.kind != Hit::Kind::ledge)
        return;
    Ledge* wet = ledge(hit.ledge);
    if (!wet)
        return;
    const float water = wet->water + 0.35F * drop.width;
    if (water > wet->dripAt) {
        // Half the water runs off at the end nearer the hit and half stays. With dripAt 6 and
        // water 5.8, a drop 1 wide brings 6.15, so about 3.08 drips. A new threshold is then
        // drawn, so the drips do not come evenly.
        drip(*wet, water * 0.5F, float(wet->frame.center().x()) > hit.point.x ? -1.0F : 1.0F);
        wet->dripAt = m_random.uniform(3, 9);
        wet->water = std::min(mostWater, water * 0.5F);
    } else {
        wet->water = std::min(mostWater, water);
    }
}

void RainField::addRipple(const Ripple& ripple)
{
    if (int(m_ripples.size()) < mostRipples)
        m_ripples.push_back(ripple);
}

void RainField::drip(const Ledge& ledge, float amount, float direction)
{
    Drop drop;
    // Just outside the ledge's end, where its own line, which is drawn in at both ends, cannot
    // catch the drip.
    const float x = direction < 0 ? float(ledge.frame.left()) - 0.5F : float(ledge.frame.right()) + 0.5F;
    drop.position = {x, float(ledge.frame.bottom()) - 0.6F * ledge.cornerRadius};
    drop.width = std::min(2.6F, 1.3F + 0.12F * amount);
    drop.velocity = {direction * m_random.uniform(4, 14), -m_random.uniform(0, 30)};
    drop.alpha = 0.5F;
    drop.drift = 0.6F;
    drop.lands = true;
    drop.dripping = true;
    m_drops.push_back(drop);
}

// Fills the gap with the last drop, so order is not kept and references into m_drops may not
// outlive the call. Drips are extra and get no successor; other drops are replaced above the
// screen while the count is under target, so a lowered target is reached as drops go.
void RainField::removeDrop(std::size_t index)
{
    const bool dripping = m_drops[index].dripping;
    m_drops[index] = m_drops.back();
    m_drops.pop_back();
    if (!dripping && int(m_drops.size()) < targetDrops())
        spawnDrop(m_height + m_random.uniform(0, 60));
}

void RainField::stepDroplets(float dt)
{
    // Backwards, so that the droplet moved into a freed slot has already had its step.
    for (std::size_t i = m_droplets.size(); i-- > 0;) {
        Droplet& droplet = m_droplets[i];
        droplet.velocity.y -= dropGravity * dt;
        droplet.position += droplet.velocity * dt;
        droplet.age += dt;
        // The floor counts only on the way down, so a rising droplet is not cut off by it.
        if ((droplet.position.y < droplet.floor && droplet.velocity.y < 0) || droplet.age > dropletLife
            || droplet.position.y < -10) {
            droplet = m_droplets.back();
            m_droplets.pop_back();
        }
    }
}

void RainField::stepRipples(float dt)
{
    for (std::size_t i = m_ripples.size(); i-- > 0;) {
        Ripple& ripple = m_ripples[i];
        ripple.age += dt;
        if (ripple.age >= ripple.life) {
            ripple = m_ripples.back();
            m_ripples.pop_back();
        }
    }
}

void RainField::stepRainbow(float dt)
{
    if (m_rainbow)
        m_rainbowShown = std::min(1.0F, m_rainbowShown + dt * rainbowFadeIn);
    else
        m_rainbowShown = std::max(0.0F, m_rainbowShown - dt * rainbowFadeOut);
}

void RainField::topUp()
{
    // At most 30 a frame: 300 missing drops take ten frames. With too many drops the number is
    // negative and nothing happens. New ones are spread over a fifth of the height above the
    // screen, so they do not arrive in one line.
    const int missing = targetDrops() - int(m_drops.size());
    for (int i = std::min(missing, mostNewDrops); i > 0; --i)
        spawnDrop(m_height + m_random.uniform(0, 0.2F * m_height));
}

// Searches the ledges in use. The pointer holds only until setLedges() swaps in the next ones.
RainField::Ledge* RainField::ledge(std::uint32_t id)
{
    const auto found = std::find_if(m_ledges.begin(), m_ledges.end(), [id](const Ledge& l) { return l.id == id; });
    return found == m_ledges.end() ? nullptr : &*found;
}

void RainField::setLedges(const std::vector<SnowLedge>& ledges, bool early, float dt)
{
    // A very short frame would make a small move look like a fast fling: 10 points in 0.001 s
    // count as 1200 a second, not 10000.
    const float step = std::max(dt, 1.0F / 120);
    // Built beside m_ledges, which ledge() still searches for the old state until the swap. Reused
    // entries keep the memory of their blockers.
    m_spareLedges.resize(ledges.size());
    for (std::size_t i = 0; i < ledges.size(); ++i) {
        const SnowLedge& given = ledges[i];
        Ledge& fresh = m_spareLedges[i];
        const Ledge* old = ledge(given.id);
        fresh.id = given.id;
        fresh.frame = given.frame;
        fresh.cornerRadius = float(given.cornerRadius);
        fresh.blockers.assign(given.blockers.begin(), given.blockers.end());
        fresh.water = old ? old->water : 0;
        fresh.dripAt = old ? old->dripAt : m_random.uniform(3, 9);
        if (!old || old->frame.size() != given.frame.size())
            continue;
        // Moved, not resized: a fast drag throws the water off.
        const Vec2 d{float(given.frame.center().x() - old->frame.center().x()),
            float(given.frame.bottom() - old->frame.bottom())};
        const float speed = length(d) / step;
        if (slowestFling < speed && speed < fastestFling && fresh.water > 0.5F) {
            // The share thrown off grows with speed: 1200 gives 0.8, leaving a fifth of the water,
            // and from 1500 on all of it goes.
            const float f = (speed - slowestFling) / 1500 + 0.3F;
            flingWater(fresh, fresh.water * std::min(1.0F, f), d / step);
            fresh.water = f < 1 ? fresh.water * (1 - f) : 0;
        }
    }
    for (const Ledge& old : m_ledges) {
        const bool kept
            = std::any_of(ledges.begin(), ledges.end(), [&](const SnowLedge& given) { return given.id == old.id; });
        // A ledge that is gone drops its water, unless `early`.
        if (!kept && !early)
            spillLedge(old);
    }
    std::swap(m_ledges, m_spareLedges);
    // After the swap, since the lines keep indices into the new m_ledges.
    rebuildLines();
}

void RainField::rebuildLines()
{
    m_lines.clear();
    for (std::size_t i = 0; i < m_ledges.size(); ++i) {
        const Ledge& ledge = m_ledges[i];
        // A corner radius of 10 takes 4 points off each end, so drops there fall past the
        // rounding.
        const float inset = cornerShare * ledge.cornerRadius;
        // As y grows upward, the frame's bottom() is its larger y, the edge rain lands on.
        m_lines.push_back(
            {float(ledge.frame.bottom()), float(ledge.frame.left()) + inset, float(ledge.frame.right()) - inset, i});
    }
    // Ties keep the ledges' order.
    std::sort(m_lines.begin(), m_lines.end(),
        [](const Line& a, const Line& b) { return a.top > b.top || (a.top == b.top && a.ledge < b.ledge); });
    std::fill(m_linesBelow.begin(), m_linesBelow.end(), 0);
    // Counted one entry further on, so that the running sum below leaves in each entry the tops in
    // lower rows. With tops in rows 100 and 300, entries up to 100 hold 0, those from 101 to 300
    // hold 1 and the rest 2.
    for (const Line& line : m_lines)
        ++m_linesBelow[rowOf(line.top) + 1];
    std::partial_sum(m_linesBelow.begin(), m_linesBelow.end(), m_linesBelow.begin());
}

void RainField::flingWater(const Ledge& ledge, float amount, Vec2 velocity)
{
    // An amount of 4 gives 7 droplets, unless 40 or the room left is less.
    const int n = std::min({40, int(amount * 1.5F) + 1, mostDroplets - int(m_droplets.size())});
    for (int i = 0; i < n; ++i) {
        Droplet droplet;
        droplet.position = {
            m_random.uniform(float(ledge.frame.left()), float(ledge.frame.right())), float(ledge.frame.bottom()) + 1};
        // Each droplet takes 30 to 70 percent of the ledge's velocity, so the water spreads out
        // along the throw.
        const float k = m_random.uniform(0.3F, 0.7F);
        droplet.velocity.x = m_random.uniform(-40, 40) + k * velocity.x;
        droplet.velocity.y = m_random.uniform(40, 160) + k * velocity.y;
        droplet.width = m_random.uniform(0.9F, 1.8F);
        droplet.alpha = 0.55F;
        droplet.floor = -10;
        m_droplets.push_back(droplet);
    }
}

void RainField::spillLedge(const Ledge& ledge)
{
    // Water of 10 gives 5 drops. They are drops rather than droplets, so they can land on ledges
    // further down, and marked dripping, so they are not replaced.
    const int n = int(std::min(mostSpill, ledge.water * 0.5F));
    for (int i = 0; i < n; ++i) {
        Drop drop;
        drop.position = {m_random.uniform(float(ledge.frame.left()), float(ledge.frame.right())),
            float(ledge.frame.bottom()) + m_random.uniform(-2, 2)};
        drop.velocity = {m_random.uniform(-10, 10), -m_random.uniform(0, 60)};
        drop.width = m_random.uniform(1.3F, 2.2F);
        drop.alpha = 0.5F;
        drop.drift = 0.6F;
        drop.lands = true;
        drop.dripping = true;
        m_drops.push_back(drop);
    }
}

std::optional<RainField::Bow> RainField::bowUniform() const
{
    if (m_rainbowShown <= 0)
        return std::nullopt;
    const float s = m_rainbowShown;
    const float radius = 0.78F * std::max(m_width, m_height);
    // The centre is placed so that the bow's crown lies at 0.92 of the height, however wide the
    // field.
    const Vec2 center{m_width * m_rainbowCenter, 0.92F * m_height - radius};
    // The angle at which the circle meets y = 0; the bow runs from there to its mirror image. At
    // 1920 by 1080 the radius is 1497.6 and the centre lies at -504, which gives about 0.34. A
    // centre above 0 gives a negative angle and more than a half circle.
    const float from = radius > 0 ? std::asin(std::clamp(-center.y / radius, -1.0F, 1.0F)) : 0;
    // Eases in and out, wavers slowly and stays at or below 0.16. A flash hides the bow entirely
    // from a level of one sixth.
    const float alpha = s * s * (3 - 2 * s) * 0.16F * float(0.85 + 0.15 * std::sin(0.09 * m_clock))
        * std::max(0.0F, 1 - 6 * flashLevel());
    if (alpha <= 0.002F)
        return std::nullopt;
    return Bow{center, radius, 0.055F * radius, from, pi - from, alpha};
}

} // namespace nivola::weather
