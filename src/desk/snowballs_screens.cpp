/*
 * Turns the watcher's screen readings into the world's ledges, in global coordinates with y up,
 * and puts snowmen on them. Each new set of ledges is compared with the one before it to measure
 * how ledges move and to bridge short gaps in the dock's readings. In a tick the screens are read
 * before waiting stacks are restored, so those stacks are matched against the newest ledges.
 * Restored, elf-built and train-borne snowmen all end in the same placeStack call.
 */
#include "core/app_settings.h"
#include "desk/layer.h"
#include "desk/snowballs.h"
#include "deskkit/ledge_search.h"
#include "platform/window_owners.h"

#include <algorithm>

namespace nivola::desk {

using namespace Qt::StringLiterals;

namespace {

// Ledges read more often than this are read as this far apart.
constexpr double shortestInterval = 1.0 / 120;
// A ledge's velocity is measured only between readings closer than this.
constexpr double longestMeasure = 0.3;
// A ledge that moved faster and further than this jumped (a window moved at once, not dragged).
constexpr double jumpSpeed = 6000;
constexpr double jumpDistance = 160;
// The ground ledge lies this far above the screen's bottom.
constexpr double groundHeight = 5;
// A dock missing from the readings keeps its ledge this long.
constexpr double dockMemory = 3;

QRectF globalRect(const Bounds& bounds, QPointF origin)
{
    // Bounds are relative to the screen's origin. With y up, the rectangle's y is its lower edge
    // and y plus height its top.
    return {origin.x() + bounds.minX, origin.y() + bounds.minY, double(bounds.maxX - bounds.minX),
        double(bounds.maxY - bounds.minY)};
}

std::vector<QRectF> globalRects(const std::vector<Bounds>& list, QPointF origin)
{
    std::vector<QRectF> rects;
    rects.reserve(list.size());
    for (const Bounds& bounds : list)
        rects.push_back(globalRect(bounds, origin));
    return rects;
}

} // namespace

void Snowballs::readScreens(const std::vector<SnowWatcher::Screen>& screens, double now)
{
    const double previous = m_world.ledges.empty() ? now : m_lastRead;
    m_lastRead = now;
    // The floor keeps the division in readLedges finite when there is no earlier reading or two
    // readings share a time.
    const double interval = std::max(shortestInterval, now - previous);

    m_world.screens.clear();
    for (const SnowWatcher::Screen& screen : screens)
        m_world.screens.push_back(screen.frame);
    // readLedges still finds the previous ledges in m_world while it builds the new ones; they are
    // replaced only when it returns. readVisitScreens comes last because it uses both the new
    // ledges and the new m_space.
    m_world.ledges = readLedges(screens, now, interval);
    m_space = m_services.coordinates();
    readVisitScreens(screens);
}

Ledges Snowballs::readLedges(const std::vector<SnowWatcher::Screen>& screens, double now, double interval)
{
    const Ledges& old = m_world.ledges;
    Ledges ledges;
    for (const SnowWatcher::Screen& screen : screens) {
        const QRectF& f = screen.frame;
        const QPointF origin = f.topLeft(); // y up: the bottom-left corner
        const double right = f.x() + f.width();

        Ledge ground{f.x(), right, f.y() + groundHeight, f.center().x()};
        ground.shown = screen.shown && screen.ground;
        ground.ground = true;
        // The ground has no limit on room, while other ledges take the room they were seen with.
        ground.room = std::numeric_limits<double>::max();
        ledges[{origin.x(), origin.y(), LedgeKey::groundId}] = ground;

        for (const SnowLedge& seen : screen.ledges) {
            const QRectF r = seen.frame.translated(origin);
            const LedgeKey key{origin.x(), origin.y(), seen.id};
            // The ends are cut to the screen but the middle is not, so a window sliding over the
            // edge still shows its true movement. On a screen from 0 to 1440, a window at 1300
            // that is 400 wide gives a ledge from 1300 to 1440 with its middle at 1500.
            Ledge ledge{std::max(r.x(), f.x()), std::min(r.x() + r.width(), right), r.y() + r.height(), r.center().x()};
            ledge.blockers = globalRects(seen.blockers, origin);
            ledge.covers = globalRects(seen.covers, origin);
            ledge.shown = screen.shown;
            ledge.room = double(seen.room);
            ledge.onWindow = seen.id != LedgeKey::dockId;
            // The key holds the screen's origin as well as the id, so a ledge that turns up on
            // another screen has no predecessor and starts without velocity.
            const auto before = old.find(key);
            if (before != old.end() && interval < longestMeasure) {
                const Vec2d moved = Vec2d{ledge.middle, ledge.top} - Vec2d{before->second.middle, before->second.top};
                ledge.velocity = moved / interval;
                // Both limits must be passed. In 1/60 s, a move of 200 points is 12000 a second
                // and counts as a jump; a move of 120 points is 7200 a second, but too short, so
                // it keeps its velocity.
                if (length(ledge.velocity) > jumpSpeed && length(moved) > jumpDistance) {
                    ledge.velocity = {};
                    ledge.jumped = true;
                }
            }
            ledges[key] = ledge;
        }

        // A dock missing from a few readings keeps the snowmen standing on it.
        const ScreenOrigin screenOrigin{origin.x(), origin.y()};
        const LedgeKey dockKey{origin.x(), origin.y(), LedgeKey::dockId};
        const bool dockNow = ledges.contains(dockKey);
        // The time is also renewed while the screen has no ground, so such a spell does not use up
        // the dock's memory.
        if (dockNow || !screen.ground)
            m_dockSeenAt[screenOrigin] = now;
        const auto oldDock = old.find(dockKey);
        if (!dockNow && oldDock != old.end()) {
            const auto seen = m_dockSeenAt.find(screenOrigin);
            // A dock last stamped at 10 s is still kept at 12.5 s and dropped at 13 s. The kept
            // ledge goes under the same key, so the next reading finds it among the old ones and
            // can keep it again.
            if (now - (seen == m_dockSeenAt.end() ? 0 : seen->second) < dockMemory) {
                const Ledge& was = oldDock->second;
                // Built from the old extent alone: it carries no velocity, blockers or covers
                // over.
                Ledge kept{was.minX, was.maxX, was.top, was.middle};
                kept.room = was.room;
                kept.shown = screen.shown;
                ledges[dockKey] = kept;
            }
        }
    }
    return ledges;
}

void Snowballs::readVisitScreens(const std::vector<SnowWatcher::Screen>& screens)
{
    const std::vector<DeskScreen> desk = deskScreens(m_space);
    std::vector<VisitScreen> shown;
    for (const SnowWatcher::Screen& screen : screens) {
        // A screen the desktop does not list has no band it keeps for itself.
        const auto known = std::find_if(
            desk.begin(), desk.end(), [&](const DeskScreen& listed) { return listed.frame == screen.frame; });
        const DeskScreen area = known == desk.end() ? DeskScreen{screen.frame, screen.frame} : *known;
        VisitScreen visit{area, screen.shown && screen.ground, std::nullopt};
        // Looked up in the ledges just stored, so a dock kept from memory counts as present here
        // too.
        const auto dock = m_world.ledges.find({screen.frame.x(), screen.frame.y(), LedgeKey::dockId});
        if (dock != m_world.ledges.end())
            visit.dock = VisitScreen::Dock{dock->second.minX, dock->second.maxX, dock->second.top};
        shown.push_back(visit);
    }
    m_screens = arrangeVisits(std::move(shown), m_services.settings.mainScreenFrame());
}

void Snowballs::restoreWaiting(double now)
{
    // Without ledges nothing is placed and nothing expires, even when longestWait has passed.
    if (m_waiting.empty() || m_world.ledges.empty())
        return;
    const double waited = now - m_waitingSince;
    const bool onWindows = std::any_of(m_waiting.begin(), m_waiting.end(),
        [](const SavedStack& saved) { return std::holds_alternative<SavedStack::Place::Window>(saved.place.value); });
    // Window owners are asked for only when some waiting stack belongs on a window.
    const WindowOwners owners = onWindows ? windowOwners(m_services.windows) : WindowOwners();
    // The test also does the placing: a stack with a ledge is set down and leaves the list, one
    // without stays until it has waited longer than longestWait.
    std::erase_if(m_waiting, [&](const SavedStack& saved) {
        const std::optional<Ledges::value_type> found = ledgeForPlace(saved, owners, waited);
        if (found)
            m_world.placeStack(saved, found->first, found->second);
        return found || waited > longestWait;
    });
}

void Snowballs::elvesBuilt(const SentSnowman& snowman, double x, const QRectF& screen)
{
    const std::optional<Ledges::value_type> ground = groundOf(screen);
    if (!ground)
        return;
    standOnGround(snowman, x, screen, *ground);
    capture(u"elves left a snowman"_s, {});
}

bool Snowballs::roomFor(std::size_t balls) const
{
    // Riders are left out because dropRiders removes them before the arriving snowman is placed.
    // With 9 live balls of which 3 ride, 6 count, and an arrival of 3 needs mostBalls to be at
    // least 9.
    const auto standing = std::ranges::count_if(m_world.balls,
        [this](const Ball& ball) { return !ball.gone && std::ranges::find(m_riders, ball.id) == m_riders.end(); });
    return std::size_t(standing) + balls <= SnowWorld::mostBalls;
}

bool Snowballs::snowmanArrived(const SentSnowman& snowman, double x, const QRectF& screen)
{
    const std::optional<Ledges::value_type> ground = groundOf(screen);
    // Both checks come before dropRiders, so a refused arrival returns false with the riders still
    // aboard.
    if (!ground || !roomFor(snowman.radii.size()))
        return false;
    // The snowman that rode in is the one put down.
    dropRiders();
    standOnGround(snowman, x, screen, *ground);
    // The puff is centred on the bottom ball: with the ground at 5 and a radius of 20 it lies at
    // 25 above a screen whose y is 0. The position passed on is relative to the screen's origin.
    const double above = snowman.radii.empty() ? arrivalPuffLift : snowman.radii.front();
    puff(screen,
        {Vec2{float(x - screen.x()), float(ground->second.top + above - screen.y())}, arrivalPuffArea, Vec2{0, 0}});
    capture(u"snowman arrived by train"_s, {});
    return true;
}

std::optional<Ledges::value_type> Snowballs::groundOf(const QRectF& screen) const
{
    // Matched by the screen's exact origin; a screen absent from the last reading gives nullopt,
    // and the callers then place nothing.
    const auto ground = m_world.ledges.find(LedgeKey{screen.x(), screen.y(), LedgeKey::groundId});
    if (ground == m_world.ledges.end())
        return std::nullopt;
    return *ground;
}

void Snowballs::standOnGround(
    const SentSnowman& snowman, double x, const QRectF& screen, const Ledges::value_type& ground)
{
    // The snowman is described as a saved stack standing on the ground, so it is built by the same
    // code as a restored one.
    SavedStack saved;
    saved.place.value = SavedPlace::Ground{};
    saved.screenX = screen.x();
    saved.screenY = screen.y();
    saved.across = x;
    saved.radii = snowman.radii;
    saved.seeds = snowman.seeds;
    saved.angles = snowman.angles;
    saved.look = snowman.look;
    m_world.placeStack(saved, ground.first, ground.second);
    m_rememberedAt = 0;
}

} // namespace nivola::desk
