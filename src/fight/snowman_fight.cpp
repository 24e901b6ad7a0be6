/*
 * Runs a scripted fight between two snowmen from its schedule to its last frame. Each step ticks
 * the schedule, starts a bout if one is due or sent, lets the fighters flee a near snowplough,
 * advances the bout, hands its effects to the stage panel and the weather, and then draws or ends
 * it. The optional bout holds the state of the running fight, and without one the step only looks
 * for a start. Whether a fight was sent is copied into the bout, because a sent one leaves the
 * time of the next natural fight alone.
 */
#include "fight/snowman_fight.h"

#include "core/attention_queue.h"
#include "core/random_source.h"
#include "core/settings_mirrors.h"
#include "core/usage_events.h"
#include "deskkit/santa_route.h"
#include "deskkit/stage_span.h"
#include "fight/fight_poses.h"
#include "fight/fight_stepping.h"
#include "fight/layer.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "snowman/snowman_fight_panel.h"
#include "weather/snow_burst.h"
#include "weather/snowball_feed.h"

#include <algorithm>
#include <cmath>

namespace nivola::fight {

using namespace Qt::StringLiterals;

namespace {

// The fighters take position this far apart, at most 0.55 of the stage, and rise out of the
// snow this much further out, never nearer the stage's ends than `Story::endMargin`.
constexpr double nearestApart = 170;
constexpr double farthestApart = 230;
// On a stage 300 wide the share gives 165, less than the smallest draw of 170, so there the share
// decides.
constexpr double widestShare = 0.55;
constexpr double centreMargin = 44;
constexpr double nearestRise = 90;
constexpr double farthestRise = 170;
// The stage reaches this far beyond the span at both ends, and this high.
constexpr double stageOverhang = 60;
constexpr double stageHeight = 180;
// A fighter's box, times its size and the show's.
constexpr double bodyHalfWidth = 35;
constexpr double bodyHeight = 58;
// A fleeing fighter dithers this long first.
constexpr double shortestDither = 0.05;
constexpr double longestDither = 0.3;
// A crumbling fighter's snow thrown into the weather, in square points.
constexpr double burstArea = 380;

// A plough run carries only its screen's origin, so the origin alone is compared, and exactly.
bool onScreen(const PloughRun& plough, const QRectF& screen)
{
    return plough.screenX == screen.x() && plough.screenY == screen.y();
}

// False for a fighter without a current move, whatever the kind asked for.
bool isKind(const Fighter& man, Move::Kind kind)
{
    const Move* move = man.move();
    return move && move->kind == kind;
}

} // namespace

SnowmanFight::SnowmanFight(Services services)
    : m_services(std::move(services))
    , m_visits(u"lastSnowmanFight"_s, Visitor::snowmen, wait, m_services.defaults, m_services.clock, m_services.random)
{
}

SnowmanFight::~SnowmanFight() = default;

SnowmanFightPanel& SnowmanFight::panel()
{
    if (!m_panel)
        m_panel = std::make_unique<SnowmanFightPanel>(m_services.random, m_services.figures);
    return *m_panel;
}

// Goes to the member, since panel() would build a stage just to hide it.
void SnowmanFight::hidePanel()
{
    if (m_panel)
        m_panel->hide();
}

void SnowmanFight::start(double now)
{
    m_started = true;
    if (!m_services.attention.focusHeld())
        resume(now);
}

// A rebuilt world starts its schedule afresh at the next `resume`: it is left unpaused, so that
// resume draws a new wait rather than shifting a schedule that never runs.
void SnowmanFight::stop()
{
    m_started = false;
    // The turn, the last variant and the last ending are kept, so the variety of screens and
    // stories carries on after a rebuild.
    m_bout.reset();
    m_sent = false;
    m_sentVariant.reset();
    m_visits.nextAt = DailyVisits::notScheduled;
    m_visits.pausedAt.reset();
    hidePanel();
}

void SnowmanFight::resume(double now)
{
    m_visits.resume(now);
}

void SnowmanFight::pause(double now)
{
    // Comes before the reset, which discards the bout's `sent`, and before the schedule is paused,
    // so that the paused span is added to the new time.
    if (m_bout && !m_bout->sent)
        m_visits.nextAt = now + m_visits.randomWait();
    m_bout.reset();
    m_sent = false;
    m_sentVariant.reset();
    hidePanel();
    m_visits.pause(now);
}

// Only leaves a request for a later step. One made during a bout waits until that bout is over,
// and a second one before the start replaces the variant of the first.
void SnowmanFight::send(std::optional<Variant> variant)
{
    m_services.events.capture(
        u"snowman fight"_s, {{u"how"_s, u"sent"_s}, {u"variant"_s, variant ? rawValue(*variant) : u"random"_s}});
    m_sent = true;
    m_sentVariant = variant;
}

void SnowmanFight::step(const DeskScene& scene)
{
    // `held` may be empty, and calling an empty std::function throws, so it is tested first.
    // Returning here also leaves the schedule unticked.
    if (scene.focusHeld || (!m_bout && m_services.held && m_services.held()))
        return;
    const std::vector<VisitScreen>& screens = currentAcrossScreens ? scene.screens.shown : scene.screens.visit;
    const std::optional<PloughRun>& plough = scene.plough;
    const double now = scene.now;
    m_visits.tick(now);
    if (!m_bout)
        startBout(screens, plough, now);
    if (!m_bout)
        return;

    // The screen is found by its frame, so one that was moved or resized counts as missing and its
    // bout ends below. A listed screen that is merely not shown keeps the bout running.
    const auto listed = std::find_if(
        screens.begin(), screens.end(), [this](const VisitScreen& screen) { return screen.frame == m_bout->screen; });
    const bool missing = listed == screens.end();
    const bool shown = !missing && listed->shown;

    if (plough && !plough->onDock && onScreen(*plough, m_bout->screen)) {
        for (const Fighter& man : m_bout->men) {
            if (man.gone || man.hatFrom)
                continue;
            // One fighter near enough sends both running, hence the break. With a way of 1 or −1,
            // a front at 1000 and a fighter at 1400 are 400 apart, inside the 420.
            if (std::abs((man.x - plough->front) * plough->way) < panicDistance) {
                panic(plough->front, plough->way);
                break;
            }
        }
    }

    // The plough check comes first, so that a flight begins in this same frame. The effects go out
    // before the bout can be reset, or those of its last frame would be lost.
    advance(*m_bout, scene.dt, m_services.random);
    flushEffects();
    // A story that ended at age 30 is drawn until age 31.9.
    const bool playing = !m_bout->endedAt || m_bout->age <= *m_bout->endedAt + afterEnd;
    if (playing && !missing) {
        draw(shown, scene.dt);
        return;
    }
    endBout(now);
}

void SnowmanFight::endBout(double now)
{
    if (!m_bout->sent)
        m_visits.nextAt = now + m_visits.randomWait();
    m_bout.reset();
    hidePanel();
}

bool SnowmanFight::hit(const FlyingBall& /*ball*/)
{
    return false;
}

std::vector<Obstacle> SnowmanFight::obstacles() const
{
    std::vector<Obstacle> boxes;
    if (!m_bout)
        return boxes;
    for (std::size_t i = 0; i < m_bout->men.size(); ++i) {
        const Fighter& man = m_bout->men[i];
        if (man.gone || isKind(man, Move::Kind::offstage))
            continue;
        const double k = m_bout->k(i);
        boxes.push_back({m_bout->screen, man.x - bodyHalfWidth * k, man.x + bodyHalfWidth * k, m_bout->floor,
            m_bout->floor + bodyHeight * k});
    }
    return boxes;
}

// Across screens, the turns go through the rows from the higher down, each from left to right;
// otherwise they follow the order of the given list.
std::vector<VisitScreen> SnowmanFight::candidates(const std::vector<VisitScreen>& screens) const
{
    std::vector<VisitScreen> list;
    if (currentAcrossScreens) {
        for (const std::vector<VisitScreen>& row : SantaRoute::rows(screens))
            list.insert(list.end(), row.begin(), row.end());
        return list;
    }
    std::copy_if(
        screens.begin(), screens.end(), std::back_inserter(list), [](const VisitScreen& s) { return s.shown; });
    return list;
}

// The early returns leave the request and the turn untouched, so a fight that can't start now is
// tried again at the next step.
void SnowmanFight::startBout(
    const std::vector<VisitScreen>& screens, const std::optional<PloughRun>& plough, double now)
{
    // A sent fight passes both tests: it starts before its time and even while the snowmen are
    // away.
    if (!m_sent && (currentVisitorsAway.load().contains(Visitor::snowmen) || now < m_visits.nextAt))
        return;
    const std::vector<VisitScreen> choices = candidates(screens);
    if (choices.empty())
        return;
    // With three screens, turn 4 picks index 1.
    const VisitScreen& screen = choices[std::size_t(m_turn) % choices.size()];
    const auto [minX, maxX] = stageSpan(screen, m_services.random);
    // For a stage from 100 to 900, a front between −320 and 1320 puts the fight off.
    if (plough && !plough->onDock && onScreen(*plough, screen.frame) && plough->front > minX - panicDistance
        && plough->front < maxX + panicDistance)
        return;

    const bool sent = m_sent;
    const std::optional<Variant> asked = m_sentVariant;
    m_sent = false;
    m_sentVariant.reset();
    ++m_turn;
    // Only a natural fight writes the date, so a sent one does not count as the day's fight.
    if (!sent)
        m_services.defaults.setDate(m_visits.key, m_services.clock.wallNow());

    const Story story = writeStory(chooseVariant(asked), minX, maxX);
    // A story without an ending leaves the last one in place, for the next quick or long story to
    // avoid.
    if (story.ending)
        m_lastEnding = story.ending;

    m_bout.emplace(screen.frame, sent, story, m_services.random);

    SnowmanFightPanel& stage = panel();
    // A stage from 100 to 900 gets a panel from 40 to 960. The frame must be set before effects
    // are flushed, as they are placed relative to its left edge.
    stage.setFrame(QRectF(minX - stageOverhang, m_bout->floor, maxX - minX + 2 * stageOverhang, stageHeight),
        m_services.coordinates());
    stage.hidePuffs();
    stage.showInFront();
}

// A variant asked for is taken even if it repeats the last. It is remembered too, so the next
// random choice avoids it.
SnowmanFight::Variant SnowmanFight::chooseVariant(std::optional<Variant> asked)
{
    if (!asked) {
        std::vector<Variant> choices;
        for (const Variant variant : allCases<Variant>()) {
            if (variant != m_lastVariant)
                choices.push_back(variant);
        }
        asked = choices[std::size_t(pick(m_services.random, int(choices.size())))];
    }
    m_lastVariant = asked;
    return *asked;
}

Story SnowmanFight::writeStory(Variant variant, double minX, double maxX)
{
    RandomSource& random = m_services.random;
    const double span = maxX - minX;
    const double half = 0.5 * std::min(random.uniform(nearestApart, farthestApart), widestShare * span);
    // The room to shift the pair off the middle while keeping both `centreMargin` inside. A span
    // of 1000 with the fighters 200 apart leaves 500 − 100 − 44 = 356 either way; a span of 150
    // gives a negative slack, and the pair stays centred.
    const double slack = 0.5 * span - half - centreMargin;
    const double centre = (minX + maxX) / 2 + (slack > 0 ? random.uniform(-slack, slack) : 0);

    Story story;
    story.minX = minX;
    story.maxX = maxX;
    story.scale = showScale;
    story.at = {centre - half, centre + half};
    // A left fighter standing 44 inside the stage with a draw of 90 would rise 46 outside it, so
    // the place is clamped to 24 inside.
    story.spawn = {std::max(minX + Story::endMargin, story.at[0] - random.uniform(nearestRise, farthestRise)),
        std::min(maxX - Story::endMargin, story.at[1] + random.uniform(nearestRise, farthestRise))};
    addEntrance(story, random);
    const int k = pick(random, 2);
    switch (variant) {
    case Variant::quick:
        buildQuick(story, k, m_lastEnding, random);
        break;
    case Variant::longStory:
        buildLong(story, k, m_lastEnding, random);
        break;
    case Variant::both:
        buildBoth(story, k, random);
        break;
    case Variant::backstab:
        buildBackstab(story, k, random);
        break;
    }
    return story;
}

// Replaces what is left of the script by a flight. It acts once in a bout and not after the
// story's end, so step may call it in each frame the plough is near.
void SnowmanFight::panic(double front, double way)
{
    Bout& bout = *m_bout;
    if (bout.panicked || bout.endedAt)
        return;
    bout.panicked = true;
    // Past the last act, so that no scripted act follows the flight.
    bout.act = bout.story.acts.size();
    for (Fighter& man : bout.men) {
        if (man.gone || man.hatFrom)
            continue;
        // A fighter who has not come on stage yet drops out instead of appearing only to flee.
        if (isKind(man, Move::Kind::offstage)) {
            man.gone = true;
            man.moves.clear();
            man.index = 0;
            man.clock = 0;
            man.began = false;
            continue;
        }
        if (isKind(man, Move::Kind::dive))
            continue;
        // The direction away from the front. With the plough at 300 and a way of 1, a fighter at
        // 500 runs right, ahead of it, and one at 200 runs left. One exactly at the front runs
        // ahead.
        const double d = (man.x - front) * way >= 0 ? way : -way;
        // The flag flies off against the run. This must read `flag` before it is cleared below.
        if (man.flag)
            bout.tossed = Bout::Tossed{man.x, 40 * bout.scale, -d, bout.age};
        man.turned = false;
        man.flag = false;
        man.holding = false;
        man.targeted = false;
        bout.wallHeight = 0;

        Moves flight;
        // Reads the old script, so it must come before the moves are replaced: a fighter on the
        // ground has to get up before running.
        if (isKind(man, Move::Kind::stumble) || isKind(man, Move::Kind::lie))
            flight.push_back(Move::plain(Move::Kind::getUp));
        const double runTo = d > 0 ? bout.story.maxX - Story::endMargin : bout.story.minX + Story::endMargin;
        flight.push_back(Move::wait(
            m_services.random.uniform(shortestDither, longestDither), Pose::Face::shock, Pose::Emote::alert, true));
        flight.push_back(Move::walk(runTo, Gait::run, Pose::Face::shock, Pose::Emote::alert));
        flight.push_back(Move::plain(Move::Kind::dive));
        man.moves = std::move(flight);
        // Index, clock and `began` belong to the old moves and are reset together, so that the
        // flight plays from its first move.
        man.index = 0;
        man.clock = 0;
        man.began = false;
    }
}

// Effects carry a global x and a height above the floor. The panel takes x from its own left edge,
// while the weather takes both from the screen's origin: on a screen at x 1920, an effect at 2500
// lands at 580.
void SnowmanFight::flushEffects()
{
    Bout& bout = *m_bout;
    SnowmanFightPanel& stage = panel();
    const double left = stage.frame().x();
    for (const Effect& effect : bout.effects) {
        switch (effect.kind) {
        case Effect::Kind::puff:
            stage.spawnPuffs(effect.count, effect.x - left, effect.y, effect.speed);
            break;
        case Effect::Kind::sweat:
            stage.spawnSweatDrop(effect.x - left, effect.y, effect.way);
            break;
        case Effect::Kind::burst: {
            const Vec2 point{float(effect.x - bout.screen.x()), float(effect.y + bout.floor - bout.screen.y())};
            m_services.feed.addBurst(SnowBurst{point, float(burstArea), {}}, bout.screen);
            break;
        }
        }
    }
    // Cleared so that each effect is played once.
    bout.effects.clear();
}

// Copies the bout into a plain snapshot, so the panel draws without reaching into the running
// fight.
void SnowmanFight::draw(bool shown, double dt)
{
    Bout& bout = *m_bout;
    ShownBout frame;
    frame.age = bout.age;
    frame.scale = bout.scale;
    frame.endedAt = bout.endedAt;
    if (bout.tossed)
        frame.tossed = ShownBout::Tossed{bout.tossed->x, bout.tossed->y, bout.tossed->way, bout.tossed->at};
    for (std::size_t i = 0; i < bout.men.size(); ++i) {
        frame.poses[i] = basePose(bout, i);
        const Fighter& man = bout.men[i];
        frame.men[i] = {man.x, man.size, man.lastWay, man.hatFrom, man.pileAt, man.wornBy};
    }
    for (const Flight& flight : bout.flights) {
        // `flying` is both the count and the next free slot, so balls beyond the array's room are
        // left undrawn, though they fly on in the bout.
        if (frame.flying == ShownBout::mostBalls)
            break;
        const QPointF at = flight.position();
        frame.balls[std::size_t(frame.flying++)] = {at.x(), at.y(), flight.size};
    }
    frame.wallX = bout.wallX;
    frame.wallHeight = bout.wallHeight;
    panel().show(frame, shown, dt);
}

} // namespace nivola::fight
