/*
 * Plays a short desktop scene in which elves roll, stack and dress a snowman, and a yeti may come
 * to smash it or just be chased across the screen. The caller drives everything through step: it
 * starts a scene when the wait runs out or one was sent, then lets the current phase pose the
 * elves, moves the yeti and the thrown ball, and renders. All of a scene's state sits in m_scene,
 * and enter moves it from phase to phase. A finished snowman leaves through the built hook, which
 * may stop the scene, so m_scene has to be tested again after handOver.
 */
#include "visitors/elves.h"

#include "core/random_source.h"
#include "core/settings_mirrors.h"
#include "core/usage_events.h"
#include "deskkit/stage_span.h"
#include "visitors/layer.h"
#include "weather/snowball_feed.h"

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace nivola::visitors {

using namespace Qt::StringLiterals;

namespace {

constexpr double pi = std::numbers::pi;
constexpr double arrived = 0.5; // a walker this near its target is there
constexpr double yetiArrived = 1;
constexpr double outside = 60; // the yeti comes from and goes to this far beyond the edge
constexpr double seedStep = 2654435761;
constexpr double largestSeed = 4294967294;

// Eases from 0 to 1 with a slow start and end. The clamp lets callers pass times before the start
// or past the end: 0.25 gives about 0.16, and 3 gives 1.
double smoothstep(double u)
{
    u = std::clamp(u, 0.0, 1.0);
    return u * u * (3 - 2 * u);
}

double minX(const QRectF& frame)
{
    return frame.x();
}
double maxX(const QRectF& frame)
{
    return frame.x() + frame.width();
}
double minY(const QRectF& frame)
{
    return frame.y();
}
// Y grows upward, so a frame's y is its bottom edge; snowballs rest 4 above it.
double ground(const QRectF& frame)
{
    return minY(frame) + 4;
}

// The ground line under x: the dock's top where it stands over the dock, else the screen's bottom.
double groundLine(const VisitScreen& screen, double x)
{
    // The dock counts as 10 wider on each side, so a walker is lifted just before it reaches the
    // dock.
    if (screen.dock && x >= screen.dock->minX - 10 && x <= screen.dock->maxX + 10)
        return screen.dock->top - 1;
    return minY(screen.frame);
}

// One step toward `target` at `speed`; true once there.
bool walkTo(double& x, double& way, double& stride, bool& walking, double target, double speed, double dt,
    double turnAfter = arrived, double there = arrived)
{
    const double distance = target - x;
    // The step never passes the target: with 3 left to go, speed 95 and dt 0.1 it is 3, not 9.5.
    const double step = std::clamp(distance, -speed * dt, speed * dt);
    x += step;
    stride += std::abs(step);
    walking = step != 0;
    // Tests the distance from before the step, so a walker already at its target keeps the way it
    // faces instead of flickering.
    if (std::abs(distance) > turnAfter)
        way = distance > 0 ? 1 : -1;
    return std::abs(target - x) < there;
}

bool walkTo(Elves::Elf& elf, double target, double speed, double dt)
{
    return walkTo(elf.x, elf.way, elf.stride, elf.walking, target, speed, dt);
}

bool walkTo(Elves::Beast& yeti, double target, double speed, double dt)
{
    return walkTo(yeti.x, yeti.way, yeti.stride, yeti.moving, target, speed, dt, yetiArrived, yetiArrived);
}

// The yeti's middle, where thrown balls hit it.
QPointF middle(const Elves::Beast& yeti)
{
    return {yeti.x, yeti.bottom + Elves::yetiMiddle};
}

// Beyond the screen's edge on the side away from home: where the yeti comes from and flees to.
double yetiDoor(const Elves::Scene& scene)
{
    return (scene.home > 0 ? minX(scene.screen) : maxX(scene.screen)) - outside * scene.home;
}

} // namespace

Elves::Elves(const Services& services)
    : m_services(services)
{
}

Elves::~Elves() = default;

// Takes ownership of the show. Only openScene calls its open, so set it before a scene begins.
void Elves::setShow(std::unique_ptr<Show> show)
{
    m_show = std::move(show);
}

// These strings go out with the "elves came" event and are what ending() reads back, so both sides
// depend on their spelling.
QString Elves::name(Ending ending)
{
    switch (ending) {
    case Ending::kept:
        return u"kept"_s;
    case Ending::chasedOff:
        return u"chasedOff"_s;
    case Ending::getsAway:
        return u"getsAway"_s;
    case Ending::snowball:
        return u"snowball"_s;
    case Ending::chase:
        return u"chase"_s;
    }
    return {};
}

std::optional<Elves::Ending> Elves::ending(const QString& name)
{
    // Looks the name up through name() itself, so the two cannot drift apart; a new Ending must
    // also join this list or it will not be found.
    for (Ending each : {Ending::kept, Ending::chasedOff, Ending::getsAway, Ending::snowball, Ending::chase}) {
        if (Elves::name(each) == name)
            return each;
    }
    return std::nullopt;
}

double Elves::uniform(double low, double high)
{
    return m_services.random.uniform(low, high);
}

// The clamp covers a draw that lands on count itself: with count 3 a draw of 3.0 still gives 2.
// The count must be at least 1.
int Elves::pick(int count)
{
    return std::clamp(int(uniform(0, count)), 0, count - 1);
}

// Stops one short of the largest 32-bit value, so a caller can add 1 to get a seed that is never 0
// and still fits 32 bits.
std::uint64_t Elves::seed()
{
    return std::uint64_t(std::clamp(std::floor(uniform(0, largestSeed + 1)), 0.0, largestSeed));
}

void Elves::burst(QPointF point, double area, QPointF velocity)
{
    if (!m_services.feed || !m_scene)
        return;
    // The feed gets the point relative to the screen's origin, with y still growing upward.
    const QPointF at = point - m_scene->screen.topLeft();
    m_services.feed->addBurst(
        {{float(at.x()), float(at.y())}, float(area), {float(velocity.x()), float(velocity.y())}}, m_scene->screen);
}

// Only notes the wish; a later step starts the scene, after any scene now playing. Without an
// ending, startScene draws one.
void Elves::send(std::optional<Ending> ending)
{
    m_sent = true;
    m_sentEnding = ending;
}

// Drops the scene, the wait and any wish noted by send. The show is closed only when a scene was
// open.
void Elves::stop()
{
    if (m_scene)
        closeScene();
    m_scene.reset();
    m_sentEnding.reset();
    left = never;
    m_paused = false;
    m_sent = false;
}

void Elves::pause()
{
    if (m_paused)
        return;
    // Read before stop, which clears both the scene and the wait. An interrupted scheduled scene
    // counts as spent and draws a new wait; otherwise the remaining wait is kept, also when a sent
    // scene is cut short.
    const double keep = !m_scene || m_scene->sent ? left : uniform(3600, 14400);
    stop();
    left = keep;
    m_paused = true;
}

// After a pause the kept wait runs on; without one a first wait of 1200 to 3600 is drawn.
void Elves::resume()
{
    if (m_paused)
        m_paused = false;
    else
        left = uniform(1200, 3600);
}

// Advances the visit by one frame. A scene started here is also posed and rendered in the same
// call, so its first picture does not lag a frame.
void Elves::step(const std::vector<VisitScreen>& screens, bool mayStart, double now, double dt)
{
    if (!m_scene) {
        startScene(screens, mayStart, now, dt);
        if (!m_scene)
            return;
    }
    // The scene is tied to its screen by the exact frame, so it ends when that screen is removed,
    // moved or resized.
    const auto screen = std::find_if(
        screens.begin(), screens.end(), [this](const VisitScreen& each) { return each.frame == m_scene->screen; });
    if (screen == screens.end()) {
        endScene();
        return;
    }
    // Poses last one frame: each phase sets again what it still wants, and whatever it leaves out
    // is off. Position, facing, growth and the gone flag carry over.
    for (Elf& elf : m_scene->elves) {
        elf.y = 0;
        elf.walking = elf.fast = elf.pushing = elf.carrying = elf.waving = elf.hopping = false;
        elf.reach.reset();
        elf.mark.reset();
    }
    runPhase(now, dt);
    moveYeti(now, dt);
    flyShot(now, dt);
    // An exponential share keeps the glide equal at any frame rate: at dt 1/60 about 21% of the
    // gap closes, the same as two steps at 1/120. Walkers thus glide onto the dock instead of
    // jumping.
    const double ease = 1 - std::exp(-14 * dt);
    for (Elf& elf : m_scene->elves)
        elf.base += (groundLine(*screen, elf.x) - elf.base) * ease;
    if (m_scene->yeti)
        m_scene->yeti->bottom += (groundLine(*screen, m_scene->yeti->x) - m_scene->yeti->bottom) * ease;

    // The scene lasts until the elves, the yeti and the ball in flight are all gone, because they
    // can leave at different times.
    const bool elvesLeft
        = std::any_of(m_scene->elves.begin(), m_scene->elves.end(), [](const Elf& elf) { return !elf.gone; });
    if (elvesLeft || (m_scene->yeti && !m_scene->yeti->gone) || m_scene->shot) {
        if (m_show)
            m_show->render(*m_scene, *screen, now);
    } else {
        endScene();
    }
}

void Elves::startScene(const std::vector<VisitScreen>& screens, bool mayStart, double now, double dt)
{
    // A sent visit skips both the wait and the setting that keeps the elves away.
    if (!m_sent) {
        left -= dt;
        if (left > 0)
            return;
        if (currentVisitorsAway.load().contains(Visitor::elves)) {
            left = uniform(3600, 14400);
            return;
        }
    }
    // Nothing is used up yet: the wait stays at or below 0 and a sent wish stays noted, so a
    // blocked visit starts at the first step that allows it.
    if (!mayStart)
        return;
    std::vector<const VisitScreen*> shown;
    for (const VisitScreen& screen : screens) {
        if (screen.shown)
            shown.push_back(&screen);
    }
    if (shown.empty())
        return;
    const VisitScreen& screen = *shown[std::size_t(pick(int(shown.size())))];
    const bool sent = m_sent;
    const std::optional<Ending> chosen = m_sentEnding;
    m_sent = false;
    m_sentEnding.reset();

    // Unless an ending was asked for, 20% of visits are a chase, 35% split evenly among the three
    // other yeti endings, and 45% keep the snowman. With the yeti set away, the snowman is kept.
    Ending ending = Ending::kept;
    if (chosen) {
        ending = *chosen;
    } else if (!currentVisitorsAway.load().contains(Visitor::yeti)) {
        const double r = uniform(0, 1);
        if (r < 0.2)
            ending = Ending::chase;
        else if (r < 0.55)
            ending = std::array{Ending::chasedOff, Ending::getsAway, Ending::snowball}[std::size_t(pick(3))];
    }
    if (ending == Ending::chase) {
        startChase(screen, sent, now);
        return;
    }

    const QRectF& frame = screen.frame;
    const auto [low, high] = stageSpan(screen, m_services.random);
    // A span too narrow for spotRoom on both sides puts the snowman in its middle, so uniform
    // never gets reversed bounds.
    const double spot = high - low > 2 * spotRoom ? uniform(low + spotRoom, high - spotRoom) : (low + high) / 2;
    // The side of the snowman where the elves gather. The yeti comes from the opposite side, and
    // the other directions in the scene are multiplied by this sign.
    const double home = uniform(0, 1) < 0.5 ? 1 : -1;
    const double r0 = uniform(26, 34);
    const double r1 = r0 * uniform(0.68, 0.76);
    const double r2 = r0 * uniform(0.48, 0.56);
    const double floor = ground(frame);
    const QPointF rest0{spot, floor + r0};
    // The factor 0.82 sinks the balls into each other: radii 30 and 21 put the centers 41.82 apart
    // instead of 51.
    const QPointF rest1{spot, rest0.y() + 0.82 * (r0 + r1)};
    const QPointF rest2{spot, rest1.y() + 0.82 * (r1 + r2)};
    const std::uint64_t base = seed();

    Scene scene;
    scene.screen = frame;
    scene.sent = sent;
    scene.ending = ending;
    scene.spot = spot;
    scene.home = home;
    scene.bottom = r0;
    // The upper balls stop 16 clear of the bottom one. With spot 500, home 1 and radii 30 and 21,
    // ball 1 rolls from 687 to 567, and its edge at 546 faces the bottom ball's edge at 530.
    const double to1 = spot + (r0 + r1 + 16) * home;
    const double to2 = spot - (r0 + r2 + 16) * home;
    const std::array<std::pair<double, double>, 3> ways{
        std::pair{spot - 150 * home, spot}, std::pair{to1 + 120 * home, to1}, std::pair{to2 - 120 * home, to2}};
    const std::array radii{r0, r1, r2};
    const std::array rests{rest0, rest1, rest2};
    for (std::size_t i = 0; i < 3; ++i) {
        Ball ball;
        // One draw seeds all three balls; the step between them keeps their seeds apart.
        ball.seed = base + 1 + std::uint64_t(i) * std::uint64_t(seedStep);
        ball.radius = radii[i];
        ball.rest = rests[i];
        ball.from = ways[i].first;
        ball.to = ways[i].second;
        scene.balls.push_back(ball);
    }
    const int count = uniform(0, 1) < 0.5 ? 2 : 3;
    // Each elf starts 13 behind the ball of its own number, just where the rolling phase wants the
    // pusher, and faces it. With two elves, ball 2 falls to elf 0, who has to walk over first.
    const std::array sides{-home, home, -home};
    for (int i = 0; i < count; ++i) {
        Elf elf;
        elf.x = scene.balls[std::size_t(i)].from + 13 * sides[std::size_t(i)];
        elf.way = -sides[std::size_t(i)];
        elf.base = groundLine(screen, elf.x);
        scene.elves.push_back(elf);
    }
    using Look = SnowmanLook;
    const std::array<std::optional<Look::Hat>, 3> hats{std::nullopt, Look::Hat::topHat, Look::Hat::bobble};
    scene.look.hat = hats[std::size_t(pick(3))];
    scene.look.face = pick(2) == 0 ? Look::Face::classic : Look::Face::happy;
    scene.look.arms = pick(2) == 0 ? Look::Arms::sticks : Look::Arms::mittens;
    const std::array<std::optional<Look::Outfit>, 3> outfits{Look::Outfit::scarf, Look::Outfit::bowTie, std::nullopt};
    scene.look.outfit = outfits[std::size_t(pick(3))];
    scene.phase = Phase::arriving;
    scene.phaseAt = now;
    m_scene = std::move(scene);
    openScene(screen);
}

// Opens directly in the chasing phase with no balls, so the building phases, which index
// scene.balls, must not be entered from here.
void Elves::startChase(const VisitScreen& screen, bool sent, double now)
{
    const QRectF& frame = screen.frame;
    const bool right = uniform(0, 1) < 0.5;
    const double home = right ? 1 : -1;
    const double start = (right ? maxX(frame) : minX(frame)) + outside * home;
    const int count = uniform(0, 1) < 0.5 ? 2 : 3;

    Scene scene;
    scene.screen = frame;
    scene.sent = sent;
    scene.ending = Ending::chase;
    scene.spot = frame.center().x();
    scene.home = home;
    scene.look = {std::nullopt, SnowmanLook::Face::classic, SnowmanLook::Arms::sticks, SnowmanLook::Outfit::scarf};
    for (int i = 0; i < count; ++i) {
        Elf elf;
        // The elves start behind the yeti: with home 1 and the right edge at 1440 it stands at
        // 1500 and they at 1610, 1640 and 1670, all running left.
        elf.x = start + (110 + 30 * i) * home;
        elf.way = -home;
        elf.base = groundLine(screen, elf.x);
        // A chase skips the arriving phase, which would otherwise show the elves and let them
        // grow.
        elf.grow = 1;
        elf.shown = true;
        scene.elves.push_back(elf);
    }
    scene.phase = Phase::chasing;
    scene.phaseAt = now;
    scene.yeti = Beast{.x = start, .bottom = minY(frame) + 1, .way = -home};
    m_scene = std::move(scene);
    openScene(screen);
}

// Needs m_scene already set. The show is opened before step first renders to it, and the event is
// sent even without a show.
void Elves::openScene(const VisitScreen& screen)
{
    if (m_show)
        m_show->open(*m_scene, screen);
    m_services.events.capture(u"elves came"_s,
        {{u"how"_s, m_scene->sent ? u"sent"_s : u"scheduled"_s}, {u"ending"_s, name(m_scene->ending)},
            {u"elves"_s, int(m_scene->elves.size())}});
}

// Gives the finished snowman to the built hook, its radii, seeds and angles in the same order,
// bottom ball first. Marking the scene as built then ends its obstacle, since the snowman now
// belongs to the receiver.
void Elves::handOver()
{
    Scene& scene = *m_scene;
    if (built) {
        SentSnowman snowman;
        std::vector<std::uint64_t> seeds;
        std::vector<double> angles;
        for (const Ball& ball : scene.balls) {
            snowman.radii.push_back(ball.radius);
            seeds.push_back(ball.seed);
            angles.push_back(ball.angle);
        }
        snowman.seeds = seeds;
        snowman.angles = angles;
        snowman.look = scene.look;
        built(snowman, scene.spot, scene.screen);
    }
    // The hook may have ended everything.
    if (m_scene)
        m_scene->built = true;
}

void Elves::smash()
{
    Scene& scene = *m_scene;
    for (Ball& ball : scene.balls) {
        if (!ball.shown)
            continue;
        // The snow flies toward home, the way the yeti is running, and bigger balls give more of
        // it.
        burst(ball.center, pi * ball.radius * ball.radius / 1.5, {250 * scene.home, 120});
        ball.shown = false;
    }
    scene.built = true;
}

void Elves::closeScene()
{
    if (m_show)
        m_show->close();
}

void Elves::endScene()
{
    // Read before the scene is dropped. A sent visit leaves the scheduled wait as it was; a
    // scheduled one draws the next.
    const bool sent = m_scene && m_scene->sent;
    closeScene();
    m_scene.reset();
    if (!sent)
        left = uniform(3600, 14400);
}

// Tells whether a ball thrown at this point hits the yeti. For 0.5 after a hit further balls pass
// through, so one throw does not count on several frames.
bool Elves::hitYeti(QPointF point, double radius, double now)
{
    if (!m_scene || !m_scene->yeti || m_scene->yeti->gone)
        return false;
    Beast& yeti = *m_scene->yeti;
    if (now - yeti.hitAt <= 0.5 || QLineF(point, middle(yeti)).length() >= radius + yetiReach)
        return false;
    yeti.hitAt = now;
    switch (m_scene->phase) {
    // Hit before it reached the snowman, the yeti flees and the snowman is saved: it is handed
    // over just as in the kept ending.
    case Phase::cheering:
        handOver();
        if (m_scene)
            enter(Phase::celebrating, now);
        break;
    case Phase::smashed:
    case Phase::charging:
    case Phase::chasing:
    case Phase::shaking:
    case Phase::throwing:
        enter(Phase::celebrating, now);
        break;
    // In phases such as celebrating or leaving the hit still counts and speeds up the yeti, but
    // the scene goes on as it was.
    default:
        break;
    }
    return true;
}

// The block that others must go around while the snowman is being built: from the screen's bottom
// up to the highest visible ball, and 40 wider than the bottom ball on each side. With spot 500
// and radius 30 it spans 430 to 570. It is empty before the first ball shows and after the
// handover or the smash.
std::vector<Obstacle> Elves::obstacles() const
{
    if (!m_scene || m_scene->built)
        return {};
    std::optional<double> top;
    for (const Ball& ball : m_scene->balls) {
        if (ball.shown)
            top = std::max(top.value_or(ball.center.y() + ball.size), ball.center.y() + ball.size);
    }
    if (!top)
        return {};
    const Scene& scene = *m_scene;
    return {Obstacle{
        scene.screen, scene.spot - scene.bottom - 40, scene.spot + scene.bottom + 40, minY(scene.screen), *top}};
}

// Restarts the phase clock and clears started, which each phase uses as its own once-only flag.
// The ball index k is kept, because rolling, picking and tossing share it.
void Elves::enter(Phase phase, double now)
{
    m_scene->phase = phase;
    m_scene->phaseAt = now;
    m_scene->started = false;
}

void Elves::faceSpot(int except)
{
    Scene& scene = *m_scene;
    for (std::size_t l = 0; l < scene.elves.size(); ++l) {
        Elf& elf = scene.elves[l];
        // The worker is left out because it faces its ball; -1 leaves out nobody. Elves within 4
        // of the spot keep their facing, which would otherwise flip.
        if (int(l) != except && std::abs(elf.x - scene.spot) > 4)
            elf.way = scene.spot > elf.x ? 1 : -1;
    }
}

// Poses the elves and balls for the time since the phase began and enters the next phase when it
// is over. Building loops: ball 0 is only rolled, then balls 1 and 2 are each rolled, picked up
// and tossed before dressing.
void Elves::runPhase(double now, double dt)
{
    Scene& scene = *m_scene;
    const QRectF& frame = scene.screen;
    const double e = now - scene.phaseAt;
    const double floor = ground(frame);
    const int n = int(scene.elves.size());
    const double home = scene.home;
    const int worker = n > 0 ? scene.k % n : -1;
    const auto everyElf = [&scene](auto&& pose) {
        for (std::size_t l = 0; l < scene.elves.size(); ++l)
            pose(scene.elves[l], double(l));
    };

    switch (scene.phase) {
    case Phase::arriving: {
        everyElf([&](Elf& elf, double l) {
            // The elves pop up 0.3 apart and take 0.25 to grow. With three, the last is full size
            // at 0.85 and the phase ends at 1.25.
            const double c = (e - 0.3 * l) * 4;
            if (c < 0)
                return;
            if (!elf.shown) {
                elf.shown = true;
                burst({elf.x, minY(frame) + 14}, 160);
            }
            elf.grow = smoothstep(c);
            if (c < 1) {
                elf.y = 14 * std::sin(pi * c);
                elf.hopping = true;
            }
        });
        if (e >= 0.3 * (n - 1) + 0.65)
            enter(Phase::rolling, now);
        break;
    }
    case Phase::rolling: {
        Ball& ball = scene.balls[std::size_t(scene.k)];
        Elf& pusher = scene.elves[std::size_t(worker)];
        const double dir = ball.to > ball.from ? 1 : -1;
        if (!scene.started) {
            if (walkTo(pusher, ball.from - 13 * dir, 95, dt)) {
                pusher.way = dir;
                scene.started = true;
                ball.shown = true;
                ball.size = 6;
                ball.center = {ball.from, floor + 6};
                burst(ball.center, 60);
            }
        } else {
            const double step = std::clamp(ball.to - ball.center.x(), -70 * dt, 70 * dt);
            const double x = ball.center.x() + step;
            const double span = std::abs(ball.to - ball.from);
            // The ball grows with the way covered: a radius of 30 is 18 at the halfway point. A
            // span of 1 or less skips the division.
            const double progress = span <= 1 ? std::abs(x - ball.from) : std::abs(x - ball.from) / span;
            ball.size = 6 + (ball.radius - 6) * std::min(1.0, progress);
            ball.center = {x, floor + ball.size};
            // Turns by distance over radius, so the ball rolls without slipping; moving right
            // lowers the angle, which is clockwise with y up.
            ball.angle -= step / ball.size;
            // A new ball has size 6, so this begins at 13, matching where the pusher walked to,
            // and it does not jump.
            pusher.x = x - (ball.size + 7) * dir;
            pusher.way = dir;
            pusher.walking = step != 0;
            pusher.pushing = true;
            if (std::abs(ball.to - x) < arrived) {
                ball.center = {ball.to, floor + ball.radius};
                ball.size = ball.radius;
                // Ball 0 already lies on the spot, so the next ball is rolled at once. As enter is
                // not called here, started has to be cleared by hand.
                if (scene.k == 0) {
                    scene.k = 1;
                    scene.started = false;
                } else {
                    enter(Phase::picking, now);
                }
            }
        }
        faceSpot(worker);
        break;
    }
    case Phase::picking: {
        Ball& ball = scene.balls[std::size_t(scene.k)];
        Elf& lifter = scene.elves[std::size_t(worker)];
        const double dir = ball.to > ball.from ? 1 : -1;
        const double w = smoothstep(e / 0.45);
        const QPointF a{ball.to, floor + ball.radius};
        const QPointF b{lifter.x + 2 * dir, minY(frame) + 37 + ball.radius};
        // Computed from fixed end points each frame, so the lift does not depend on frame rate.
        ball.center = a + w * (b - a);
        lifter.way = dir;
        lifter.carrying = w > 0.3;
        if (w <= 0.3)
            lifter.reach = 1.3;
        if (e >= 0.45) {
            // The toss starts from exactly where the lift ended, so its start point and angle are
            // stored before the phase changes.
            ball.tossedFrom = ball.center;
            ball.tossedAngle = ball.angle;
            enter(Phase::tossing, now);
        }
        faceSpot(worker);
        break;
    }
    case Phase::tossing: {
        Ball& ball = scene.balls[std::size_t(scene.k)];
        Elf& thrower = scene.elves[std::size_t(worker)];
        const double m = std::min(1.0, e / 0.6);
        // A straight path plus an arc that is 0 at both ends and 42 at the middle.
        ball.center = ball.tossedFrom + m * (ball.rest - ball.tossedFrom) + QPointF(0, 168 * m * (1 - m));
        // The roll unwinds to 0 in flight, so the ball lands upright for its decoration.
        ball.angle = (1 - m) * ball.tossedAngle;
        thrower.y = 14 * std::sin(pi * std::min(1.0, 1.5 * m));
        thrower.hopping = m < 0.66;
        thrower.reach = m < 0.5 ? 2.3 : 1.2;
        if (m >= 1) {
            ball.center = ball.rest;
            ball.angle = 0;
            burst({scene.spot, ball.rest.y() - ball.radius}, 90);
            if (scene.k == 1) {
                scene.k = 2;
                enter(Phase::rolling, now);
            } else {
                enter(Phase::dressing, now);
            }
        }
        faceSpot(worker);
        break;
    }
    case Phase::dressing:
        // Decoration and burst happen once, on the first frame of the phase; ball 2 is the head
        // and ball 1 the body.
        if (!scene.started) {
            scene.started = true;
            scene.balls[2].decor = SnowballDecor::head(scene.look);
            scene.balls[1].decor = SnowballDecor::body(scene.look);
            burst(scene.balls[2].center, 220);
        }
        faceSpot(-1);
        if (e < 0.45) {
            everyElf([&](Elf& elf, double) {
                elf.y = 10 * std::sin(pi * e / 0.45);
                elf.hopping = true;
                elf.carrying = true;
            });
        }
        if (e >= 0.8)
            enter(Phase::gathering, now);
        break;
    case Phase::gathering: {
        bool all = true;
        everyElf([&](Elf& elf, double l) {
            // The elves line up on the home side: with spot 500, bottom radius 30 and home 1 at
            // 558, 582 and 606.
            if (walkTo(elf, scene.spot + (scene.bottom + 28 + 24 * l) * home, 123.5, dt))
                elf.way = -home;
            else
                all = false;
        });
        // After 5 the scene goes on even if an elf has not reached its place.
        if (all || e > 5)
            enter(Phase::cheering, now);
        break;
    }
    case Phase::cheering: {
        // Created on the first frame only; the phase itself moves the yeti here, as moveYeti skips
        // cheering.
        if (scene.ending != Ending::kept && !scene.yeti)
            scene.yeti = Beast{.x = yetiDoor(scene), .bottom = minY(frame) + 1, .way = home};
        everyElf([&](Elf& elf, double l) {
            elf.way = -home;
            if (scene.spotted) {
                elf.mark = Mark::alarm;
            } else {
                elf.carrying = true;
                elf.hopping = true;
                elf.y = 8 * std::abs(std::sin(7 * (e + 0.23 * l)));
            }
        });
        if (scene.ending == Ending::kept) {
            if (e >= 1.5) {
                handOver();
                if (m_scene)
                    enter(Phase::waving, now);
            }
        } else if (scene.yeti) {
            Beast& yeti = *scene.yeti;
            walkTo(yeti, scene.spot, 430, dt);
            const double distance = std::abs(scene.spot - yeti.x);
            if (distance < 260)
                scene.spotted = true;
            // With a bottom radius of 30 the yeti smashes the snowman from 42 away, and the elves
            // take alarm once it is within 260.
            if (distance <= scene.bottom + 12) {
                smash();
                enter(Phase::smashed, now);
            }
        }
        break;
    }
    case Phase::waving:
        everyElf([&](Elf& elf, double) {
            elf.way = -home;
            elf.waving = true;
        });
        if (e >= 1.3)
            enter(Phase::leaving, now);
        break;
    case Phase::smashed:
        everyElf([&](Elf& elf, double) {
            elf.way = -home;
            elf.mark = e < 0.45 ? Mark::alarm : Mark::angry;
            if (e < 0.35) {
                elf.y = 12 * std::sin(pi * e / 0.35);
                elf.hopping = true;
            }
        });
        if (scene.yeti)
            scene.yeti->moving = false;
        if (e >= 0.9)
            enter(Phase::charging, now);
        break;
    case Phase::charging: {
        const double yetiX = scene.yeti ? scene.yeti->x : scene.spot;
        // The elves rush at the yeti, which stands facing them until 0.4 and then turns to flee.
        everyElf([&](Elf& elf, double l) {
            elf.fast = true;
            elf.mark = Mark::angry;
            walkTo(elf, yetiX + (24 + 18 * l) * home, 230, dt);
        });
        if (scene.yeti) {
            scene.yeti->way = home;
            scene.yeti->moving = false;
        }
        if (e >= 0.4) {
            enter(Phase::chasing, now);
            if (scene.yeti)
                scene.yeti->way = -home;
        }
        break;
    }
    case Phase::chasing: {
        const double far = home > 0 ? minX(frame) : maxX(frame);
        const bool offScreen = scene.ending == Ending::chasedOff || scene.ending == Ending::chase;
        const double yetiX = scene.yeti ? scene.yeti->x : far;
        everyElf([&](Elf& elf, double l) {
            if (elf.gone)
                return;
            elf.fast = true;
            elf.mark = Mark::angry;
            // Either the elves run 60 or more past the edge, each gone once 30 beyond it, or they
            // trail the yeti. At 290 against its usual 480 they fall behind.
            walkTo(elf, offScreen ? far - (60 + 20 * l) * home : yetiX + (30 + 20 * l) * home, 290, dt);
            if (offScreen && (elf.x - far) * -home > 30)
                elf.gone = true;
        });
        if (scene.ending == Ending::getsAway && e >= 1) {
            enter(Phase::shaking, now);
        } else if (scene.ending == Ending::snowball && e >= 0.55) {
            // Where the yeti will be when the ball lands: at speed 480, after 0.3 of windup and
            // 0.75 of flight, it has run 504. If that point is not at least 20 inside the screen,
            // the elves shake their fists instead.
            const double p = yetiX - 504 * home;
            enter(minX(frame) + 20 < p && p < maxX(frame) - 20 ? Phase::throwing : Phase::shaking, now);
        }
        break;
    }
    case Phase::shaking:
        everyElf([&](Elf& elf, double l) {
            elf.way = -home;
            elf.waving = true;
            elf.mark = Mark::angry;
            elf.y = 4 * std::abs(std::sin(9 * (e + 0.3 * l)));
        });
        if (e >= 1.4)
            enter(Phase::leaving, now);
        break;
    case Phase::throwing: {
        if (!scene.yeti || scene.yeti->gone || n == 0) {
            enter(Phase::celebrating, now);
            break;
        }
        const Beast& yeti = *scene.yeti;
        // The elf nearest to the yeti throws.
        std::size_t thrower = 0;
        for (std::size_t l = 1; l < scene.elves.size(); ++l) {
            if (std::abs(scene.elves[l].x - yeti.x) < std::abs(scene.elves[thrower].x - yeti.x))
                thrower = l;
        }
        everyElf([&](Elf& elf, double) { elf.way = -home; });
        Elf& elf = scene.elves[thrower];
        if (e < 0.3) {
            elf.carrying = true;
        } else if (!scene.started) {
            scene.started = true;
            const QPointF start{elf.x - 6 * home, elf.base + 37};
            // Leads the target by 360, the distance the yeti covers at 480 during the 0.75 of
            // flight.
            const double aim = yeti.x - 360 * home;
            Shot shot;
            shot.center = start;
            // The added 562.5 upward makes up for the fall during the flight, so it has to change
            // together with shotGravity and the 0.75. The phase then waits for flyShot to end it.
            shot.velocity = {(aim - start.x()) / 0.75, (yeti.bottom + yetiMiddle - start.y()) / 0.75 + 562.5};
            shot.seed = seed() + 1;
            scene.shot = shot;
        } else if (e < 0.55) {
            elf.reach = 1.3;
        }
        break;
    }
    case Phase::celebrating:
        everyElf([&](Elf& elf, double l) {
            elf.way = -home;
            elf.carrying = true;
            elf.hopping = true;
            elf.y = 8 * std::abs(std::sin(7 * (e + 0.23 * l)));
        });
        if (e >= 1.3)
            enter(Phase::leaving, now);
        break;
    case Phase::leaving:
        for (std::size_t l = 0; l < scene.elves.size(); ++l) {
            Elf& elf = scene.elves[l];
            if (elf.gone)
                continue;
            // The elves leave 0.25 apart, each within 0.4. From 0.6 of that time an elf shrinks,
            // reaching 0 at 0.85.
            const double u = (e - 0.25 * double(l)) / 0.4;
            if (u < 0)
                continue;
            elf.y = 16 * std::sin(pi * std::min(1.0, u));
            elf.hopping = true;
            if (u >= 0.6) {
                // The insert succeeds once per elf, so each gives one burst although this branch
                // runs on several frames.
                if (scene.popped.insert(int(l)).second)
                    burst({elf.x, elf.base + 20}, 160);
                elf.grow = 1 - smoothstep((u - 0.6) * 4);
            }
            if (u >= 1)
                elf.gone = true;
        }
        break;
    }
}

// Makes the yeti flee, but only in the phases listed; before them runPhase moves it or holds it
// still. It runs after runPhase, so a phase entered in this frame already counts.
void Elves::moveYeti(double now, double dt)
{
    Scene& scene = *m_scene;
    switch (scene.phase) {
    case Phase::chasing:
    case Phase::shaking:
    case Phase::throwing:
    case Phase::celebrating:
    case Phase::leaving:
        break;
    default:
        return;
    }
    if (!scene.yeti || scene.yeti->gone)
        return;
    Beast& yeti = *scene.yeti;
    // A hit speeds the yeti up for 1.5. The throw's lead in runPhase is worked out for 480, so
    // change them together.
    const double speed = now - yeti.hitAt < 1.5 ? 620 : scene.ending == Ending::chase ? 320 : 480;
    if (walkTo(yeti, yetiDoor(scene), speed, dt))
        yeti.gone = true;
}

// Moves the thrown ball until it hits the yeti, touches the ground or passes 30 beyond a side. It
// is tested against the yeti's position after this frame's move.
void Elves::flyShot(double now, double dt)
{
    Scene& scene = *m_scene;
    if (!scene.shot)
        return;
    Shot& shot = *scene.shot;
    shot.velocity.ry() -= shotGravity * dt;
    shot.center += shot.velocity * dt;
    const bool hit = scene.yeti && !scene.yeti->gone && QLineF(shot.center, middle(*scene.yeti)).length() < 28;
    if (!hit) {
        shot.spin -= shot.velocity.x() * dt / 6;
        const double x = shot.center.x();
        if (shot.center.y() - shotRadius > ground(scene.screen) && minX(scene.screen) - 30 <= x
            && x <= maxX(scene.screen) + 30)
            return;
    }
    burst(shot.center, 160, 0.3 * shot.velocity);
    scene.shot.reset();
    if (hit) {
        scene.yeti->hitAt = now;
        m_services.events.capture(u"elves hit the yeti"_s);
    }
    // If the user's ball hit the yeti first, the phase has already moved on and must not be
    // restarted.
    if (scene.phase == Phase::throwing)
        enter(hit ? Phase::celebrating : Phase::shaking, now);
}

} // namespace nivola::visitors
