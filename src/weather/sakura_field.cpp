#include "weather/sakura_field.h"

#include "weather/layer.h"
#include "weather/paint_math.h"

#include <algorithm>
#include <cmath>

namespace nivola::weather {

namespace {

struct Range {
    float low;
    float high;
};
// base + perDepth x depth + a uniform draw up to random.
struct PetalTrait {
    float base;
    float perDepth;
    float random;
};

// What tells petals from leaves.
struct KindLook {
    double perMillion; // flying ones per million square points at share 1
    float startFall; // the speed it starts falling at
    Range nearSize;
    PetalTrait size;
    float spin; // the spin is drawn in -spin..spin
    Range tumbleRate;
    float swayDepth; // sway = swayDepth x depth + a draw from sway
    Range sway;
    Range swayRate;
    Range nearFall;
    PetalTrait fall;
    float nearAlpha;
    PetalTrait alpha;
    float nearSoft;
    Range restTime;
    int mostResting; // at most this many resting ones met before a flying one, or it cannot land
    float flickReach; // the pointer flicks resting ones within this distance
    float bottomSpacing; // room on the bottom of the screen: one per this many points
    float ledgeSpacing; // and on a ledge
};

constexpr KindLook petalLook{90, 40, {12, 15}, {4, 4, 1}, 1.6F, {1.2F, 3.4F}, 16, {14, 30}, {0.7F, 1.6F}, {90, 120},
    {26, 38, 10}, 0.6F, {0.75F, 0.25F, 0}, 0.35F, {6, 16}, 160, 24, 45, 45};
constexpr KindLook leafLook{55, 50, {22, 28}, {8.5F, 6, 2}, 1.2F, {0.8F, 2.2F}, 20, {22, 40}, {0.5F, 1.1F}, {110, 140},
    {38, 46, 12}, 0.7F, {0.88F, 0.12F, 0}, 0.3F, {14, 30}, 260, 34, 9, 32};

const KindLook& lookOf(SakuraField::Kind kind)
{
    return kind == SakuraField::Kind::leaves ? leafLook : petalLook;
}

// This share of new ones are near: large, blurred, fast, never landing.
constexpr float nearShare = 0.03F;
// Far ones are more common: depth = U(0, 1) to this power.
constexpr float petalDepthExponent = 1.3F;
constexpr float nearDrift = 1.3F;
constexpr PetalTrait petalDriftTrait{0.4F, 0.6F, 0};
// A leaf is a maple leaf with this chance, else a plain leaf.
constexpr float mapleShare = 0.65F;
constexpr float mapleShape = 1;
constexpr float plainLeafShape = 2;

// At construction they fill this share of the height; later they start this far above the top.
constexpr float petalFirstFill = 1.1F;
constexpr Range startAbove{10, 80};
constexpr int mostNewPerFrame = 4;
// They wrap around a band this wide past each side, and are gone this far below the bottom.
constexpr float petalSideMargin = 40;
constexpr float goneBelow = -30;
// Landings are looked up by bands of heights this tall.
constexpr float landingBand = 8;
// The heaviest share the program sets; the list is reserved for it.
constexpr float heaviestPetalShare = 3.125F;

// The flight: the velocity eases towards its target at this rate; flat ones fall at 0.6 of
// their fall speed, edge-on ones at 1.3; the turn-over adds a flutter of this share of the sway.
constexpr float petalEaseRate = 2.2F;
constexpr float flatFall = 0.6F;
constexpr float edgeOnExtra = 0.7F;
constexpr float flutterShare = 0.35F;

// The pointer pushes flying ones faster than this within this radius, by this share of its
// velocity, and spins them by up to this much.
constexpr float petalPushSpeed = 20;
constexpr float petalPushRadius = 90;
constexpr float petalPushShare = 2.5F;
constexpr float petalPushSpin = 4;
// It flicks resting ones when faster than this: by a share of its velocity plus an upward toss.
constexpr float flickSpeed = 120;
constexpr Range flickShare{0.25F, 0.5F};
constexpr Range flickToss{80, 200};
constexpr float launchSpin = 5;

// Lying: the apparent width it lies with, its tilt off a right angle, and the fade at its end.
constexpr Range restFlip{0.28F, 0.5F};
constexpr float restTilt = 0.2F;
constexpr float fadeTime = 1.5F;
// The centre of a lying one stands this share of its size times its width above the top.
constexpr float restingLift = 0.72F * 0.8F;

// A window moving this fast (points per second) throws its petals; faster is a jump, not a throw.
constexpr float slowestThrow = 450;
constexpr float fastestThrow = 6000;
constexpr float shortestHandOver = 1.0F / 120;
constexpr Range throwShare{0.3F, 0.6F};
constexpr Range throwSpread{-40, 40};
constexpr Range throwToss{60, 180};
// Pushed off the right end of a narrowed window.
constexpr Range slideOff{10, 30};
// Dropped from a closed window.
constexpr Range dropX{-20, 20};
constexpr Range dropY{-30, 10};

float draw(Random& random, Range range)
{
    return random.uniform(range.low, range.high);
}

float draw(Random& random, PetalTrait trait, float depth)
{
    return trait.base + trait.perDepth * depth + random.uniform(0, trait.random);
}

float coin(Random& random, float value)
{
    return random.unit() < 0.5F ? value : -value;
}

// A phase moved on by `by`, kept within one turn: the sines stay the same and stay cheap.
float turn(float phase, float by)
{
    phase += by;
    if (phase >= twoPi)
        return phase - twoPi;
    if (phase < 0)
        return phase + twoPi;
    return phase;
}

float topOf(const QRectF& frame)
{
    return float(frame.y() + frame.height());
}

// The breeze along x at field time `t`: a steady part, slow swings and an occasional gust.
float breezeAt(double t)
{
    const double gust = std::pow(std::max(0.0, std::sin(0.09 * t + 0.7)), 6);
    return float(70 * gust + 18 + 14 * std::sin(0.06 * t) + 8 * std::sin(0.21 * t + 1.9));
}

bool blocked(const std::vector<Bounds>& blockers, Vec2 point)
{
    return std::any_of(
        blockers.begin(), blockers.end(), [point](const Bounds& b) { return b.contains(point.x, point.y); });
}

} // namespace

SakuraField::SakuraField(Kind kind, bool reduceMotion, float width, float height, Random random)
    : m_kind(kind)
    , m_width(width)
    , m_height(height)
    , m_slow(reduceMotion ? 0.5F : 1)
    , m_random(random)
    , m_clock(m_random.uniform(0, 1000))
{
    const KindLook& look = lookOf(m_kind);
    m_petals.reserve(
        std::size_t(heaviestPetalShare * look.perMillion * width * height / 1e6) + std::size_t(look.mostResting));
    for (int i = targetCount(); i > 0; --i)
        spawn(m_random.uniform(0, petalFirstFill * height));
}

int SakuraField::targetCount() const
{
    return int(double(m_petalShare) * lookOf(m_kind).perMillion * double(m_width) * double(m_height) / 1e6);
}

const SakuraField::Ledge* SakuraField::ledge(std::uint32_t id) const
{
    const auto found = std::find_if(m_ledges.begin(), m_ledges.end(), [id](const Ledge& l) { return l.id == id; });
    return found == m_ledges.end() ? nullptr : &*found;
}

void SakuraField::spawn(float y)
{
    const KindLook& look = lookOf(m_kind);
    const bool near = m_random.unit() < nearShare;
    const float depth = near ? 1 : std::pow(m_random.unit(), petalDepthExponent);
    Petal p;
    p.position = {m_random.uniform(-petalSideMargin, m_width + petalSideMargin), y};
    p.velocity = {0, -look.startFall};
    p.size = near ? draw(m_random, look.nearSize) : draw(m_random, look.size, depth);
    p.angle = m_random.uniform(0, twoPi);
    p.spin = m_random.uniform(-look.spin, look.spin) * m_slow;
    p.tumble = m_random.uniform(0, twoPi);
    p.tumbleRate = coin(m_random, draw(m_random, look.tumbleRate)) * m_slow;
    p.sway = (look.swayDepth * depth + draw(m_random, look.sway)) * m_slow;
    p.swayPhase = m_random.uniform(0, twoPi);
    p.swayRate = draw(m_random, look.swayRate) * m_slow;
    p.fall = (near ? draw(m_random, look.nearFall) : draw(m_random, look.fall, depth)) * m_slow;
    p.drift = near ? nearDrift : draw(m_random, petalDriftTrait, depth);
    p.alpha = near ? look.nearAlpha : draw(m_random, look.alpha, depth);
    p.soft = near ? look.nearSoft : 0;
    p.tint = m_random.unit();
    if (m_kind == Kind::leaves)
        p.shape = m_random.unit() < mapleShare ? mapleShape : plainLeafShape;
    p.lands = !near;
    m_petals.push_back(p);
}

void SakuraField::update(std::optional<Vec2> cursor, float dt)
{
    if (!(dt > 0))
        return;
    m_clock += dt;
    m_blow.step(dt, m_clock);
    // The pointer pushes flying ones and flicks resting ones only while it is fast enough: the
    // place it does so from, if any, is worked out once for the frame.
    Vec2 sweep;
    std::optional<Vec2> push;
    std::optional<Vec2> flick;
    if (cursor && m_cursor) {
        sweep = (*cursor - *m_cursor) / dt;
        const float speed = length(sweep);
        if (speed > petalPushSpeed)
            push = cursor;
        if (speed > flickSpeed)
            flick = cursor;
    }
    const float breeze = breezeAt(m_clock) * m_slow + m_blow.speed;

    // The turn-over and the swing depend on nothing but the petal itself: done in a pass of their
    // own, the sines of many petals are worked out side by side.
    for (Petal& petal : m_petals)
        if (!petal.rest)
            flutter(petal, dt, breeze);

    const int mostResting = lookOf(m_kind).mostResting;
    int resting = 0;
    int flying = 0;
    for (std::size_t i = m_petals.size(); i-- > 0;) {
        Petal& petal = m_petals[i];
        bool stays = false;
        if (petal.rest) {
            ++resting;
            stays = stepResting(petal, flick, sweep);
        } else {
            stays = stepFlying(petal, dt, push, sweep, resting < mostResting);
        }
        if (!stays) {
            petal = m_petals.back();
            m_petals.pop_back();
        } else if (!petal.rest) {
            ++flying;
        }
    }
    m_cursor = cursor;

    const int missing = targetCount() - flying;
    for (int i = std::min(missing, mostNewPerFrame); i > 0; --i)
        spawn(m_height + draw(m_random, startAbove));
}

// Inline: it runs for nearly every flying petal every frame.
inline std::size_t SakuraField::firstLandingBelow(float y) const
{
    const auto band = std::size_t(std::clamp(y / landingBand, 0.0F, float(m_landingStart.size())));
    std::size_t first = band < m_landingStart.size() ? m_landingStart[band] : 0;
    while (first < m_landings.size() && m_landings[first].top > y)
        ++first;
    return first;
}

void SakuraField::flutter(Petal& petal, float dt, float breeze)
{
    petal.tumble = turn(petal.tumble, petal.tumbleRate * dt);
    petal.swayPhase = turn(petal.swayPhase, petal.swayRate * dt);
    petal.angle += petal.spin * dt;

    const float sine = std::sin(petal.tumble);
    const float cosine = std::cos(petal.tumble);
    petal.flip = cosine;
    petal.flipOf = petal.tumble;
    const float flat = std::abs(cosine);
    const float flutter = 2 * sine * cosine * petal.sway * flutterShare; // sin(2 tumble)
    const Vec2 target{std::cos(petal.swayPhase) * petal.sway + breeze * petal.drift + flutter,
        -petal.fall * (flatFall + edgeOnExtra * (1 - flat))};
    petal.velocity += (target - petal.velocity) * std::min(petalEaseRate * dt, 1.0F);
}

bool SakuraField::stepFlying(Petal& petal, float dt, std::optional<Vec2> push, Vec2 sweep, bool mayLand)
{
    const Vec2 offset = push ? petal.position - *push : Vec2{};
    // The square first: most are far out of reach, and the root is only paid near the pointer.
    if (push && dot(offset, offset) < petalPushRadius * petalPushRadius) {
        const float distance = length(offset);
        if (distance < petalPushRadius) {
            const float f = 1 - distance / petalPushRadius;
            petal.velocity += sweep * (petalPushShare * f * dt);
            petal.spin += f * m_random.uniform(-petalPushSpin, petalPushSpin) * dt;
        }
    }

    Vec2 from = petal.position;
    Vec2 to = from + petal.velocity * dt;
    float wrap = 0;
    if (to.x < -petalSideMargin)
        wrap = m_width + 2 * petalSideMargin;
    else if (to.x > m_width + petalSideMargin)
        wrap = -(m_width + 2 * petalSideMargin);
    to.x += wrap;
    // The landing is looked for along the move itself, not across the screen to where it wrapped.
    from.x += wrap;

    if (petal.lands && petal.velocity.y < 0) {
        // Most moves cross no top and stay above the bottom: that is told here, without the search.
        const std::size_t first = firstLandingBelow(from.y);
        const bool mayHit = to.y <= bottomY || (first < m_landings.size() && m_landings[first].top >= to.y);
        if (const std::optional<Hit> hit = mayHit ? findLanding(first, from, to) : std::nullopt) {
            if (mayLand && hasRoom(hit->on)) {
                land(petal, *hit);
                return true;
            }
            if (hit->on == bottomId)
                return false;
        }
    }
    petal.position = to;
    return to.y > goneBelow;
}

std::optional<SakuraField::Hit> SakuraField::findLanding(std::size_t first, Vec2 from, Vec2 to) const
{
    const float dy = std::max(0.001F, from.y - to.y);
    const float dx = to.x - from.x;
    // The highest top between the two heights that the move crosses where it takes landings.
    for (auto landing = m_landings.begin() + std::ptrdiff_t(first); landing != m_landings.end() && landing->top >= to.y;
         ++landing) {
        const float x = from.x + dx * (from.y - landing->top) / dy;
        if (x <= landing->minX || x >= landing->maxX)
            continue;
        const Ledge& ledge = m_ledges[landing->ledge];
        if (!blocked(ledge.blockers, {x, landing->top}))
            return Hit{{x, landing->top}, ledge.id};
    }
    if (to.y <= bottomY)
        return Hit{{to.x, bottomY}, bottomId};
    return std::nullopt;
}

bool SakuraField::hasRoom(std::uint32_t on) const
{
    const KindLook& look = lookOf(m_kind);
    float span = 0;
    float spacing = look.ledgeSpacing;
    if (on == bottomId) {
        span = m_width;
        spacing = look.bottomSpacing;
    } else if (const Ledge* l = ledge(on)) {
        span = float(l->frame.width());
    }
    const auto lying
        = std::count_if(m_petals.begin(), m_petals.end(), [on](const Petal& p) { return p.rest && p.rest->on == on; });
    return span / spacing > float(lying);
}

float SakuraField::restingY(const Petal& petal, float top)
{
    return top + restingLift * petal.size * std::abs(petal.rest->flip);
}

void SakuraField::land(Petal& petal, const Hit& hit)
{
    const float flip = coin(m_random, draw(m_random, restFlip));
    petal.angle = coin(m_random, pi / 2) + m_random.uniform(-restTilt, restTilt);
    const float restTime = draw(m_random, lookOf(m_kind).restTime);
    const Ledge* on = ledge(hit.on);
    const float left = on ? float(on->frame.left()) : 0;
    petal.rest = Rest{hit.on, hit.point.x - left, flip, m_clock + double(restTime + fadeTime)};
    petal.position = {hit.point.x, restingY(petal, hit.point.y)};
}

bool SakuraField::stepResting(Petal& petal, std::optional<Vec2> flick, Vec2 sweep)
{
    const Rest& rest = *petal.rest;
    if (rest.until <= m_clock)
        return false;
    if (rest.on != bottomId) {
        const Ledge* on = ledge(rest.on);
        if (!on)
            return true;
        petal.position = {float(on->frame.left()) + rest.along, restingY(petal, topOf(on->frame))};
    }
    if (flick && length(petal.position - *flick) < lookOf(m_kind).flickReach) {
        const float k = draw(m_random, flickShare);
        launch(petal, {sweep.x * k, sweep.y * k + draw(m_random, flickToss)});
    }
    return true;
}

void SakuraField::launch(Petal& petal, Vec2 velocity)
{
    petal.rest.reset();
    petal.velocity = velocity;
    petal.spin = m_random.uniform(-launchSpin, launchSpin) * m_slow;
    petal.tumble = m_random.uniform(0, twoPi);
}

Vec2 SakuraField::flingVelocity(Vec2 velocity)
{
    const float k = draw(m_random, throwShare);
    return {velocity.x * k + draw(m_random, throwSpread), velocity.y * k + draw(m_random, throwToss)};
}

void SakuraField::setLedges(const std::vector<SnowLedge>& ledges, bool early, float dt)
{
    m_seen.assign(m_ledges.size(), 0);
    for (const SnowLedge& given : ledges) {
        auto found
            = std::find_if(m_ledges.begin(), m_ledges.end(), [&given](const Ledge& l) { return l.id == given.id; });
        if (found == m_ledges.end()) {
            m_ledges.push_back({given.id, given.frame, 0, {}});
            m_seen.push_back(0);
            found = m_ledges.end() - 1;
        }
        m_seen[std::size_t(found - m_ledges.begin())] = 1;
        const QRectF before = found->frame;
        const QRectF& after = given.frame;
        found->frame = after;
        found->cornerRadius = float(given.cornerRadius);
        found->blockers.assign(given.blockers.begin(), given.blockers.end());

        const auto lyingHere = [id = given.id](const Petal& p) { return p.rest && p.rest->on == id; };
        if (before.size() == after.size()) {
            const Vec2 moved{float(after.left() - before.left()), topOf(after) - topOf(before)};
            const Vec2 velocity = moved / std::max(dt, shortestHandOver);
            const float speed = length(velocity);
            if (speed > slowestThrow && speed < fastestThrow) {
                for (Petal& petal : m_petals)
                    if (lyingHere(petal))
                        launch(petal, flingVelocity(velocity));
            }
        } else if (after.width() < before.width()) {
            for (Petal& petal : m_petals)
                if (lyingHere(petal) && double(petal.rest->along) > after.width())
                    launch(petal, {draw(m_random, slideOff), 0});
        }
    }
    dropUnseenLedges(early);
    placeLandings();
}

void SakuraField::dropUnseenLedges(bool early)
{
    for (std::size_t i = m_ledges.size(); i-- > 0;) {
        if (m_seen[i] != 0)
            continue;
        const auto lyingHere = [id = m_ledges[i].id](const Petal& p) { return p.rest && p.rest->on == id; };
        if (early) {
            std::erase_if(m_petals, lyingHere);
        } else {
            for (Petal& petal : m_petals)
                if (lyingHere(petal))
                    launch(petal, {draw(m_random, dropX), draw(m_random, dropY)});
        }
        m_ledges.erase(m_ledges.begin() + std::ptrdiff_t(i));
    }
}

void SakuraField::placeLandings()
{
    m_landings.clear();
    for (std::size_t i = 0; i < m_ledges.size(); ++i) {
        const Ledge& ledge = m_ledges[i];
        const float inset = 0.5F * ledge.cornerRadius;
        m_landings.push_back(
            {topOf(ledge.frame), float(ledge.frame.left()) + inset, float(ledge.frame.right()) - inset, i});
    }
    std::sort(m_landings.begin(), m_landings.end(),
        [](const Landing& a, const Landing& b) { return a.top > b.top || (a.top == b.top && a.ledge < b.ledge); });
    m_landingStart.resize(std::size_t(std::ceil(m_height / landingBand)));
    std::uint32_t first = 0;
    for (std::size_t band = m_landingStart.size(); band-- > 0;) {
        while (first < m_landings.size() && m_landings[first].top >= float(band + 1) * landingBand)
            ++first;
        m_landingStart[band] = first;
    }
}

void SakuraField::writeSprites(SakuraSprite* destination) const
{
    for (const Petal& petal : m_petals) {
        SakuraSprite& s = *destination++;
        s.position = petal.position;
        s.size = petal.size;
        s.angle = petal.angle;
        s.soft = petal.soft;
        s.tint = petal.tint;
        s.shape = petal.shape;
        s.padding = 0;
        if (!petal.rest) {
            s.flip = petal.flipOf == petal.tumble ? petal.flip : std::cos(petal.tumble);
            s.alpha = petal.alpha;
            continue;
        }
        const Rest& rest = *petal.rest;
        s.flip = rest.flip;
        const Ledge* on = rest.on == bottomId ? nullptr : ledge(rest.on);
        if (on && blocked(on->blockers, petal.position))
            s.alpha = 0;
        else
            s.alpha = petal.alpha * std::clamp(float(rest.until - m_clock) / fadeTime, 0.0F, 1.0F);
    }
}

} // namespace nivola::weather
