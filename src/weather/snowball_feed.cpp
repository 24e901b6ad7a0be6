/*
 * Passes snow, bursts and blade positions between the render threads and the desk objects through
 * values kept under one mutex. The snow fields offer snow to `gather`, which tests it against the
 * catchers last set and queues a record of what was taken; `takeUpdates` later empties that queue.
 * Bursts and the blade travel the other way, filed by the origin of the screen's frame.
 */
#include "weather/snowball_feed.h"

#include "weather/layer.h"

#include <algorithm>

namespace nivola::weather {

namespace {

// Snow moving this fast or faster is never caught.
constexpr float catchableSpeed = 350;
// Shares of the offered snow a snowball and a ledge take.
constexpr float ballTakes = 0.75F;
constexpr float ledgeTakes = 0.4F;
// A ledge takes snow from this far above its top down to this far below it.
constexpr double ledgeBelow = 30;
constexpr double ledgeAbove = 20;

// Minimum edges inside, maximum edges outside, y up.
bool contains(const QRectF& rect, double x, double y)
{
    return rect.x() <= x && x < rect.x() + rect.width() && rect.y() <= y && y < rect.y() + rect.height();
}

} // namespace

void SnowballFeed::publishScreens(std::vector<Screen> screens)
{
    const std::scoped_lock lock(m_lock);
    m_screens = std::move(screens);
}

SnowballFeed::Updates SnowballFeed::takeUpdates()
{
    const std::scoped_lock lock(m_lock);
    Updates updates{std::move(m_screens), m_gathered};
    // A moved-from optional still holds a value, so without the reset the next take would report
    // screens that nobody published.
    m_screens.reset();
    m_gathered.clear();
    return updates;
}

float SnowballFeed::gather(float area, Vec2 point, Vec2 velocity, const QRectF& frame)
{
    const std::scoped_lock lock(m_lock);
    // The limit keeps the queue bounded when nobody takes the updates. A speed of exactly 350 is
    // already too fast.
    if (m_gathered.size() >= mostGathered || length(velocity) >= catchableSpeed)
        return 0;
    const QPointF at(frame.x() + double(point.x), frame.y() + double(point.y));
    for (const Target& target : m_targets) {
        const QPointF apart = at - target.center;
        // The first target in reach wins, not the nearest. An offer of 4 records and returns 3, so
        // both sides count the same snow.
        if (target.reach > std::hypot(apart.x(), apart.y())) {
            m_gathered.push_back({target.id, area * ballTakes, at});
            return area * ballTakes;
        }
    }
    if (!m_open)
        return 0;
    for (const FeedLedge& ledge : m_ledges) {
        const bool over = ledge.minX <= at.x() && at.x() <= ledge.maxX;
        // With a top at 100, snow from y 80 to y 130 counts: `ledgeBelow` is how far the ledge may
        // lie below the snow.
        const bool near = at.y() - ledgeBelow <= ledge.top && ledge.top <= at.y() + ledgeAbove;
        const bool blocked = std::any_of(ledge.blockers.begin(), ledge.blockers.end(),
            [&](const QRectF& blocker) { return contains(blocker, at.x(), ledge.top + 1); });
        if (over && near && !blocked) {
            m_gathered.push_back({std::nullopt, area * ledgeTakes, at});
            return area * ledgeTakes;
        }
    }
    return 0;
}

std::optional<SnowBlade> SnowballFeed::plough(float groundDepth, const QRectF& frame)
{
    const std::scoped_lock lock(m_lock);
    const DisplayOrigin screen = DisplayOrigin::of(frame);
    // Stored before the blade is looked at, so the depth is kept for screens without a plough too.
    m_depths[screen] = groundDepth;
    if (m_blade && m_blade->screen == screen)
        return m_blade->blade;
    return std::nullopt;
}

std::vector<SnowBurst> SnowballFeed::takeBursts(const QRectF& frame)
{
    const std::scoped_lock lock(m_lock);
    // Extracting removes the entry, so each burst is handed out once; a screen with none gives an
    // empty node.
    auto waiting = m_bursts.extract(DisplayOrigin::of(frame));
    return waiting ? std::move(waiting.mapped()) : std::vector<SnowBurst>{};
}

void SnowballFeed::addBurst(const SnowBurst& burst, const QRectF& screen)
{
    const std::scoped_lock lock(m_lock);
    std::vector<SnowBurst>& waiting = m_bursts[DisplayOrigin::of(screen)];
    if (waiting.size() < mostBursts)
        waiting.push_back(burst);
}

std::optional<double> SnowballFeed::bladeSeen(DisplayOrigin screen) const
{
    const std::scoped_lock lock(m_lock);
    const auto seen = m_bladeSeen.find(screen);
    return seen != m_bladeSeen.end() ? std::optional(seen->second) : std::nullopt;
}

void SnowballFeed::setCatchers(const std::vector<Target>& targets, bool open, const std::vector<FeedLedge>& ledges)
{
    const std::scoped_lock lock(m_lock);
    m_targets = targets;
    m_open = open;
    m_ledges = ledges;
}

void SnowballFeed::setBlade(const Blade& blade, double seenAt)
{
    const std::scoped_lock lock(m_lock);
    m_blade = blade;
    m_bladeSeen[blade.screen] = seenAt;
}

void SnowballFeed::clearBlade()
{
    const std::scoped_lock lock(m_lock);
    // Leaves `m_bladeSeen` alone, so `bladeSeen` still answers after the run.
    m_blade.reset();
}

std::map<DisplayOrigin, float> SnowballFeed::depths() const
{
    const std::scoped_lock lock(m_lock);
    return m_depths;
}

} // namespace nivola::weather
